#include "app/splash_window.h"

namespace app {

SplashWindow::SplashWindow(platform::TApplication& application, platform::TForm& main_window)
    : TForm(application, "splash", main_window.Width(), main_window.Height()), main_window_(main_window) {
  picture_ = AddImage("picture");
  picture_->SetAlignClient(true);
  picture_->SetStretch(true);
  OnHide = [this](platform::TForm*) { Hidden(); };
}

void SplashWindow::Open() {
  SetWidth(main_window_.Width());
  SetHeight(main_window_.Height());
  Show();
}

void SplashWindow::Hidden() {
  main_window_.DoubleBuffered = true;
  picture_->SetPicture(nullptr);
}

}  // namespace app
