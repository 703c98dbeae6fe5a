#pragma once
// A display that keeps everything in memory: tests inject pointer events,
// read the presented pixels and the error boxes, and move a fake clock.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/display/display.h"

namespace platform {

class MemoryDisplay : public Display {
 public:
  struct WindowState {
    Rect bounds;
    bool visible = false;
    int shows = 0;
    int presents = 0;
    std::vector<std::uint32_t> frame;  // what was last presented
  };

  explicit MemoryDisplay(Rect screen = {0, 0, 1920, 1080}) : screen_(screen) {}

  std::unique_ptr<NativeWindow> CreateWindow(int width, int height) override;
  Rect ScreenBounds() override { return screen_; }
  bool WaitEvent(DisplayEvent& event, int timeout_ms) override;
  std::unique_ptr<ErrorBox> OpenErrorBox(const std::string& title, const std::string& text) override;
  void SetCursorShape(CursorShape shape) override { cursor_shape_ = shape; }
  Point CursorPos() override { return cursor_; }
  void SetCursorPos(Point screen) override;
  void CaptureMouse(bool capture) override { captured_ = capture; }
  void ShowPointer(bool shown) override { pointer_shown = shown; }
  std::int64_t NowMs() override { return now_; }

  // Test side.
  void Push(const DisplayEvent& event) {
    queue_.push_back(event);
    ++pushed_;
  }
  // Queues a press and a release of `button` at client point (x, y).
  void Click(int window, int x, int y, MouseButton button = MouseButton::kLeft);
  void Move(int window, int x, int y);
  // Queues a key press (a character key with `key` kCharacter).
  void PressKey(int window, Key key, int modifiers = 0, char32_t character = 0);
  void PressCharacter(int window, char32_t character, int modifiers = 0) {
    PressKey(window, Key::kCharacter, modifiers, character);
  }
  void Advance(int ms) { now_ += ms; }
  const std::vector<std::string>& Boxes() const { return boxes_; }
  const WindowState* StateOf(int id) const;
  std::uint32_t PixelAt(int window, int x, int y) const;
  bool Captured() const { return captured_; }
  CursorShape Shape() const { return cursor_shape_; }
  std::vector<Point> warps;  // every SetCursorPos, in order
  bool pointer_shown = true;
  std::vector<std::string> log;  // "show 1", "hide 2", "raise 1", "box ..."
  // Runs when a box is shown. The events it queues come while the box is
  // up: the box is closed once the loop has taken them and then found
  // nothing more waiting; a box that gets none is closed at once.
  std::function<void(const std::string&)> on_box;

 private:
  friend class MemoryWindow;
  friend class MemoryErrorBox;
  Rect screen_;
  std::deque<DisplayEvent> queue_;
  std::uint64_t pushed_ = 0;  // events ever queued, and taken
  std::uint64_t taken_ = 0;
  std::uint64_t taken_when_idle_ = 0;  // at the last wait that found none
  std::map<int, WindowState> windows_;
  std::vector<std::string> boxes_;
  int next_id_ = 1;
  std::int64_t now_ = 0;
  Point cursor_;
  bool captured_ = false;
  CursorShape cursor_shape_ = CursorShape::kDefault;
};

}  // namespace platform
