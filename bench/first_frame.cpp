// The player itself, with one addition for the benchmark: when the main
// window presents its first frame after the splash, it prints the monotonic
// clock (ms) and ends. Everything else is the real program.
#include <time.h>

#include <cstdio>

#include "app/player_run.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/files/files.h"
#include "platform/media/media_device.h"
#include "platform/shell/shell_open.h"

namespace {

class FirstFrameWindow : public platform::NativeWindow {
 public:
  FirstFrameWindow(std::unique_ptr<platform::NativeWindow> inner, bool* done) : inner_(std::move(inner)), done_(done) {}
  int Id() const override { return inner_->Id(); }
  void SetBounds(const platform::Rect& b) override { inner_->SetBounds(b); }
  void Show() override { inner_->Show(); }
  void Hide() override { inner_->Hide(); }
  void Raise() override { inner_->Raise(); }
  std::uint32_t* Pixels(int w, int h, bool& fresh) override { return inner_->Pixels(w, h, fresh); }
  void Present(const std::uint32_t* pixels, int w, int h, std::span<const platform::Rect> dirty) override {
    inner_->Present(pixels, w, h, dirty);
    if (!*done_) {
      *done_ = true;
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      std::printf("%.3f\n", now.tv_sec * 1000.0 + now.tv_nsec / 1e6);
      std::fflush(stdout);
      std::_Exit(0);
    }
  }

 private:
  std::unique_ptr<platform::NativeWindow> inner_;
  bool* done_;
};

// The first window created is the main window; its first present is the
// first frame the user sees of it (the splash window is the second).
class FirstFrameDisplay : public platform::Display {
 public:
  explicit FirstFrameDisplay(std::unique_ptr<platform::Display> inner) : inner_(std::move(inner)) {}
  std::unique_ptr<platform::NativeWindow> CreateWindow(int w, int h) override {
    auto window = inner_->CreateWindow(w, h);
    if (created_++ == 0) return std::make_unique<FirstFrameWindow>(std::move(window), &done_);
    return window;
  }
  platform::Rect ScreenBounds() override { return inner_->ScreenBounds(); }
  bool WaitEvent(platform::DisplayEvent& e, int t) override { return inner_->WaitEvent(e, t); }
  std::unique_ptr<platform::ErrorBox> OpenErrorBox(const std::string& /*title*/, const std::string& text) override {
    std::fprintf(stderr, "error box: %s\n", text.c_str());
    std::_Exit(2);
  }
  void SetCursorShape(platform::CursorShape s) override { inner_->SetCursorShape(s); }
  platform::Point CursorPos() override { return inner_->CursorPos(); }
  void SetCursorPos(platform::Point p) override { inner_->SetCursorPos(p); }
  void CaptureMouse(bool c) override { inner_->CaptureMouse(c); }
  std::int64_t NowMs() override { return inner_->NowMs(); }
  void Wake() override { inner_->Wake(); }

 private:
  std::unique_ptr<platform::Display> inner_;
  int created_ = 0;
  bool done_ = false;
};

}  // namespace

int main() {
  platform::UseOneMallocArena();  // as the player does
  FirstFrameDisplay display(platform::CreateSdlDisplay());
  app::PlayerOptions options;  // as the player starts
  options.program_dir = platform::ExecutableDir();
  options.base_folder = platform::WorkingFolder();
  auto media = platform::CreateGstMediaSystem(options.base_folder);
  auto shell = platform::CreateXdgShellOpener();
  options.desktop_controls = true;
  return app::RunPlayer(display, *media, *shell, options);
}
