#pragma once
// The splash window: one picture, stretched over the whole window.
#include "platform/ui/form.h"

namespace app {

class SplashWindow : public platform::TForm {
 public:
  SplashWindow(platform::TApplication& application, platform::TForm& main_window);

  platform::TImage& Picture() { return *picture_; }
  // Takes the main window's size and shows itself.
  void Open();

 private:
  // Once hidden, the main window paints through an off-screen buffer, and
  // the picture, shown once, is let go.
  void Hidden();

  platform::TForm& main_window_;
  platform::TImage* picture_;
};

}  // namespace app
