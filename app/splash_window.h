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
  platform::TForm& main_window_;
  platform::TImage* picture_;
};

}  // namespace app
