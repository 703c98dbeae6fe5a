#pragma once
// The player in a public place: nobody at the screen can close it or leave
// it for a browser, the pointer hides while it rests, and after a while
// without input the player stops and shows the menu's top level for the
// next visitor.
#include "menu/menu_model.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/timer.h"
#include "playback/playback_model.h"

namespace app {

class Kiosk {
 public:
  static constexpr int kPointerRestMs = 3000;

  // `help` is the help button's image, which then does nothing.
  Kiosk(platform::EventLoop& application, playback::PlaybackModel& playback, menu::MenuModel& menu,
        platform::ImageView& help, int idle_seconds);
  ~Kiosk();
  Kiosk(const Kiosk&) = delete;
  Kiosk& operator=(const Kiosk&) = delete;

 private:
  void Input(const platform::DisplayEvent& event);
  void GoBackToTop();

  platform::EventLoop& application_;
  playback::PlaybackModel& playback_;
  menu::MenuModel& menu_;
  int idle_ms_;
  platform::Timer pointer_rest_;
  platform::Timer idle_;
};

}  // namespace app
