#pragma once
// The main window: the skin's images in their stacking order, the menu over
// thirty slots, and the views of the playback model (the transport buttons,
// the seek track and the time displays), with the events that join them.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/window_policy.h"
#include "menu/menu_model.h"
#include "menu/slots_view.h"
#include "platform/shell/shell_open.h"
#include "platform/ui/loop_channel.h"
#include "platform/ui/window.h"
#include "playback/playback_model.h"
#include "playback/seek_track.h"
#include "playback/time_display.h"
#include "playback/transport_buttons.h"
#include "skin/picture_cache.h"
#include "skin/skin_button.h"
#include "skin/skin_file.h"
#include "skin/skin_layout.h"

namespace app {

class MainWindow : public platform::Window, private menu::MenuObserver {
 public:
  // Builds the images, nothing drawn yet. `program_dir` (with its trailing
  // separator) holds the skin's pictures and the help page; `policy` says
  // what the person at the screen may do.
  MainWindow(platform::EventLoop& application, playback::PlaybackModel& playback, platform::ShellOpener& shell,
             std::string program_dir, WindowPolicy policy = {});
  ~MainWindow() override;

  // The menu shows its levels in the slots and walks them with the mouse and
  // the keys; a chosen leaf plays. Once, before the window shows.
  void AttachMenu(menu::MenuModel& menu);
  // Makes the skin's elements and the views of the playback model, places
  // the images and draws the start looks. Raises when a picture cannot be
  // loaded.
  void TakeSkin(const skin::SkinFile& file);
  // Frees the skin's elements and views, at the end of the program.
  void Destroy();

  // The images of a skin element, as many as the skin table gives it (none
  // for the splash and the digits), in the order of its places.
  std::span<platform::ImageView* const> ImagesOf(skin::Element element) const {
    return images_[static_cast<std::size_t>(element)];
  }
  // Image `index` of an element that has one.
  platform::ImageView* Image(skin::Element element, int index = 0) const {
    return ImagesOf(element)[static_cast<std::size_t>(index)];
  }
  // The menu's slots, at the menu's layer.
  const menu::Slots& Slots() const { return slots_; }

  // Ends the program, as the policy allows.
  void RequestClose() override;

 private:
  struct Commands;

  // Everything made from the skin file, in the order it depends on itself.
  struct Skinned {
    Skinned(MainWindow& window, const std::string& folder, const skin::SkinFile& file);
    skin::PictureCache pictures;
    // By element: a button for each element with two looks.
    std::array<std::unique_ptr<skin::SkinButton>, std::size(skin::kSkinLayout)> buttons;
    skin::DigitPictures digits;
    playback::TransportButtons transport;
    playback::SeekTrack track;
    playback::TimeDisplays times;
  };

  void CreateImages();
  platform::ImageView* CreateImage(const skin::ElementLayout& layout, int index);
  playback::DigitImages DigitImagesOf(skin::Element element) const;
  void BindEvents();
  void PlaceImages(const skin::SkinFile& file);
  void DrawStartLooks(const skin::SkinFile& file);
  // The help button and F1, as the policy allows.
  void Help();
  void OpenHelp();
  void HandleKey(const platform::DisplayEvent& key);
  void StepVolume(int tenths);
  void SeekBy(int ms);
  void ItemChosen(const menu::MenuNode& item) override;

  playback::PlaybackModel& playback_;
  // Carries a help failure from the opener's thread to the loop while the
  // window lives; the window clears it as it goes.
  // A help page's failure, said on the shell opener's thread.
  platform::LoopChannel help_failures_;
  platform::ShellOpener& shell_;
  std::string program_dir_;  // with its trailing separator
  WindowPolicy policy_;
  // By element, bottom to top within each.
  std::array<std::vector<platform::ImageView*>, std::size(skin::kSkinLayout)> images_;
  menu::Slots slots_{};
  std::unique_ptr<Skinned> skinned_;
  menu::MenuModel* menu_ = nullptr;
  std::unique_ptr<menu::SlotsView> slots_view_;
  // The window's own events and its images' are only its own to hear.
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace app
