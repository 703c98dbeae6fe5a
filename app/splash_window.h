#pragma once
// The splash window: one picture, stretched over the whole window.
#include "platform/ui/window.h"

namespace app {

class SplashWindow : public platform::Window {
 public:
  SplashWindow(platform::EventLoop& application, platform::Window& main_window);

  platform::ImageView& Picture() { return *picture_; }
  // Takes the main window's size and shows itself.
  void Open();
  // As the main window's close.
  void RequestClose() override;

 private:
  platform::Window& main_window_;
  platform::ImageView* picture_;
  platform::Subscription hidden_;
};

}  // namespace app
