#include "app/splash_window.h"

namespace app {

SplashWindow::SplashWindow(platform::EventLoop& application, platform::Window& main_window)
    : Window(application, "splash", main_window.Width(), main_window.Height()), main_window_(main_window) {
  SetColor(main_window.Color());
  picture_ = AddImage("picture");
  picture_->SetFillsWindow(true);
  picture_->SetStretch(true);
  // Shown once: once hidden, the picture is let go.
  hidden_ = Hidden().Subscribe([this] { picture_->SetPicture(nullptr); });
}

// While it shows, the splash is the player on screen.
void SplashWindow::RequestClose() { main_window_.RequestClose(); }

void SplashWindow::Open() {
  SetWidth(main_window_.Width());
  SetHeight(main_window_.Height());
  Show();
}

}  // namespace app
