#pragma once
// The main window: the skin's images in their stacking order, the menu over
// thirty slots, the transport, the seek track and the time displays, and the
// events that join them.
#include <array>
#include <memory>
#include <span>
#include <string>

#include "menu/menu_navigation.h"
#include "platform/media/media_player.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"
#include "playback/seek_track.h"
#include "playback/time_display.h"
#include "playback/transport.h"
#include "skin/picture_cache.h"
#include "skin/skin_button.h"
#include "skin/skin_file.h"
#include "skin/skin_layout.h"

namespace app {

class SplashWindow;

// The window's images, bottom to top.
struct MainImages {
  platform::TImage* background;
  platform::TImage* play;
  platform::TImage* pause;
  platform::TImage* stop;
  platform::TImage* track;
  platform::TImage* thumb;
  playback::DigitImages current_time;
  playback::DigitImages total_time;
  platform::TImage* time_mode;
  menu::Slots slots;
  platform::TImage* back;
  platform::TImage* help;
  platform::TImage* close;
};

class MainWindow : public platform::TForm {
 public:
  // Builds the images and reads the menu (tree.ini in the program folder);
  // raises when the menu cannot be read or parsed. The program folder is
  // the executable's unless `program_dir` (Windows-1251, with its trailing
  // separator) names another, as the skin tool draws a skin.
  MainWindow(platform::TApplication& application, platform::MediaSystem& media, std::string program_dir = "");
  ~MainWindow() override;

  // Reads the skin (player.ini in the program folder), reports every missing
  // picture, places and draws the elements. Raises the first error that
  // stops the start.
  void Create();
  // The splash window that the first paint shows.
  void SetSplash(SplashWindow* splash) { splash_ = splash; }
  // Frees the skin and closes the media, at the end of the program.
  void Destroy();

  const MainImages& Images() const { return images_; }
  bool SplashDone() const { return splash_done_; }
  menu::MenuNavigation& GetMenu() { return *menu_; }
  platform::TMediaPlayer& Media() { return *media_; }
  platform::TTimer& Timer() { return *timer_; }
  // Made from the skin by Create().
  playback::Transport& GetTransport() { return skinned_->transport; }
  playback::SeekTrack& GetSeekTrack() { return skinned_->track; }
  playback::TimeDisplays& GetTimes() { return skinned_->times; }
  skin::SkinButton& BackButton() { return skinned_->back; }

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
    playback::SeekTrack track;
    playback::TimeDisplays times;
    playback::Transport transport;
  };

  void CreateImages();
  platform::TImage* CreateImage(const skin::ElementLayout& layout, int index);
  // The images and the button object of a skin element, as the layout names them.
  std::span<platform::TImage*> ImagesOf(skin::Element element);
  skin::SkinButton* ButtonOf(skin::Element element);
  void BindEvents();
  void CheckPictures(const skin::SkinFile& file);
  void PlaceImages(const skin::SkinFile& file);
  void DrawStartLooks(const skin::SkinFile& file);
  void RunSplash();
  void OpenHelp();

  std::string program_dir_;  // with its trailing separator
  MainImages images_{};
  std::unique_ptr<platform::TMediaPlayer> media_;
  std::unique_ptr<platform::TTimer> timer_;
  std::unique_ptr<menu::MenuNavigation> menu_;
  std::unique_ptr<skin::SkinFile> skin_file_;
  std::unique_ptr<Skinned> skinned_;
  SplashWindow* splash_ = nullptr;
  bool splash_done_ = false;
};

}  // namespace app
