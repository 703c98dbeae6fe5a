#include "app/splash_window.h"

namespace app {

SplashWindow::SplashWindow(platform::TApplication& application, platform::TForm& main_window)
    : TForm(application, "splash", main_window.Width(), main_window.Height()), main_window_(main_window) {
  picture_ = AddImage("picture");
  picture_->SetAlignClient(true);
  picture_->SetStretch(true);
  // Shown once: once hidden, the picture is let go.
  OnHide = [this](platform::TForm*) { picture_->SetPicture(nullptr); };
}

void SplashWindow::Open() {
  SetWidth(main_window_.Width());
  SetHeight(main_window_.Height());
  Show();
}

}  // namespace app
