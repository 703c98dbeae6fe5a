#pragma once
// The main window: the skin's images in their stacking order, the menu over
// thirty slots, and the views of the playback model (the transport buttons,
// the seek track and the time displays), with the events that join them.
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "menu/menu_model.h"
#include "menu/slots_view.h"
#include "platform/shell/shell_open.h"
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

// The window's images, bottom to top.
struct MainImages {
  platform::ImageView* background;
  platform::ImageView* play;
  platform::ImageView* pause;
  platform::ImageView* stop;
  platform::ImageView* track;
  platform::ImageView* thumb;
  playback::DigitImages current_time;
  playback::DigitImages total_time;
  platform::ImageView* time_mode;
  menu::Slots slots;
  platform::ImageView* back;
  platform::ImageView* help;
  platform::ImageView* close;
};

class MainWindow : public platform::Window, private menu::MenuObserver {
 public:
  // Builds the images, nothing drawn yet. `program_dir` (with its trailing
  // separator) holds the skin's pictures and the help page.
  MainWindow(platform::EventLoop& application, playback::PlaybackModel& playback, platform::ShellOpener& shell,
             std::string program_dir);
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

  const MainImages& Images() const { return images_; }


 private:
  // Everything made from the skin file, in the order it depends on itself.
  struct Skinned {
    Skinned(MainWindow& window, const std::string& folder, const skin::SkinFile& file);
    skin::PictureCache pictures;
    skin::SkinButton play;
    skin::SkinButton pause;
    skin::SkinButton stop;
    skin::SkinButton back;
    skin::SkinButton time_mode;
    skin::DigitPictures digits;
    playback::TransportButtons transport;
    playback::SeekTrack track;
    playback::TimeDisplays times;
  };

  void CreateImages();
  platform::ImageView* CreateImage(const skin::ElementLayout& layout, int index);
  // The images and the button object of a skin element, as the layout names them.
  std::span<platform::ImageView*> ImagesOf(skin::Element element);
  skin::SkinButton* ButtonOf(skin::Element element);
  void BindEvents();
  void PlaceImages(const skin::SkinFile& file);
  void DrawStartLooks(const skin::SkinFile& file);
  void OpenHelp();
  void HandleKey(const platform::DisplayEvent& key);
  void StepVolume(int tenths);
  void ItemChosen(const menu::MenuNode& item) override;

  playback::PlaybackModel& playback_;
  // Carries a help failure from the opener's thread to the loop while the
  // window lives; the window clears it as it goes.
  struct LoopMailbox {
    std::mutex mutex;
    platform::EventLoop* application = nullptr;
  };
  std::shared_ptr<LoopMailbox> mailbox_ = std::make_shared<LoopMailbox>();
  platform::ShellOpener& shell_;
  std::string program_dir_;  // with its trailing separator
  MainImages images_{};
  std::unique_ptr<Skinned> skinned_;
  menu::MenuModel* menu_ = nullptr;
  std::unique_ptr<menu::SlotsView> slots_view_;
};

}  // namespace app
