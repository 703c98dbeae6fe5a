/*
 * Plays the window system from memory: events queued by a test come out of WaitEvent in order, and
 * windows write what they are told into records the display keeps by id. A wait on an empty queue
 * does not sleep but moves the fake clock on. The same idle wait notes how many events were taken,
 * which is what error boxes look at to tell whether they have closed.
 */
#include "platform/display/memory/memory_display.h"

#include <stdexcept>

namespace platform {

// Holds no state of its own beyond the id; the destructor erases the display's record, so the
// display must outlive its windows.
class MemoryWindow : public NativeWindow {
 public:
  MemoryWindow(MemoryDisplay& display, int id) : display_(display), id_(id) {}
  ~MemoryWindow() override { display_.windows_.erase(id_); }
  int Id() const override { return id_; }
  void SetBounds(const Rect& bounds) override { State().bounds = bounds; }
  void Show() override {
    State().visible = true;
    ++State().shows;
    display_.log.push_back("show " + std::to_string(id_));
  }
  void Hide() override {
    State().visible = false;
    display_.log.push_back("hide " + std::to_string(id_));
  }
  void Raise() override { display_.log.push_back("raise " + std::to_string(id_)); }
  void Present(const std::uint32_t* pixels, int width, int height, std::span<const Rect>) override {
    // The whole frame is copied whatever the dirty rectangles say, so the caller may reuse its
    // buffer afterwards.
    State().frame.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    ++State().presents;
  }

 private:
  MemoryDisplay::WindowState& State() { return display_.windows_[id_]; }
  MemoryDisplay& display_;
  int id_;
};

class MemoryErrorBox : public ErrorBox {
 public:
  MemoryErrorBox(const MemoryDisplay& display, std::uint64_t closes_after)
      : display_(display), closes_after_(closes_after) {}
  // With closes_after_ 0 this holds from the start, before any event is taken.
  bool Closed() override { return closed_ || display_.taken_when_idle_ >= closes_after_; }
  void Close() override { closed_ = true; }

 private:
  const MemoryDisplay& display_;
  std::uint64_t closes_after_;  // events taken
  bool closed_ = false;
};

std::unique_ptr<NativeWindow> MemoryDisplay::CreateWindow(int width, int height) {
  const int id = next_id_++;
  // Indexing makes the record, so StateOf finds the window before its first Show.
  windows_[id].bounds = {0, 0, width, height};
  return std::make_unique<MemoryWindow>(*this, id);
}

void MemoryDisplay::PressKey(int window, Key key, int modifiers, char32_t character) {
  DisplayEvent event;
  event.kind = DisplayEvent::Kind::kKeyDown;
  event.window = window;
  event.key = key;
  event.modifiers = modifiers;
  event.character = character;
  queue_.push_back(event);
}

bool MemoryDisplay::WaitEvent(DisplayEvent& event, int timeout_ms) {
  if (queue_.empty()) {
    // Noted only when the queue is empty: taking the last event does not close a box, the next
    // wait that finds nothing can.
    taken_when_idle_ = taken_;
    if (timeout_ms < 0)
      throw std::logic_error("the event loop would wait for ever: nothing is queued and no timer runs");
    // The full timeout passes at once: a wait of 50 begun at 100 returns with the clock at 150.
    now_ += timeout_ms;
    return false;
  }
  event = queue_.front();
  queue_.pop_front();
  ++taken_;
  if (event.kind == DisplayEvent::Kind::kMouseMove || event.kind == DisplayEvent::Kind::kMouseDown ||
      event.kind == DisplayEvent::Kind::kMouseUp) {
    // Client coordinates become screen ones: a window at left 100 and an event at x 20 put the
    // cursor at 120. For an unknown window the cursor stays.
    if (const WindowState* window = StateOf(event.window)) {
      cursor_ = {window->bounds.left + event.x, window->bounds.top + event.y};
    }
  }
  return true;
}

std::unique_ptr<ErrorBox> MemoryDisplay::OpenErrorBox(const std::string&, const std::string& text) {
  boxes_.push_back(text);
  log.push_back("box " + text);
  // Read before on_box runs, because the handler may Push events and the difference shows whether
  // it did.
  const std::uint64_t queued_before = pushed_;
  if (on_box) on_box(text);
  return std::make_unique<MemoryErrorBox>(*this, pushed_ > queued_before ? pushed_ : 0);
}

void MemoryDisplay::SetCursorPos(Point screen) {
  cursor_ = screen;
  warps.push_back(screen);
}

void MemoryDisplay::Click(int window, int x, int y, MouseButton button) {
  // Neither event is marked as a double click, so two Clicks in a row remain two single ones.
  Push({DisplayEvent::Kind::kMouseDown, window, button, x, y, false});
  Push({DisplayEvent::Kind::kMouseUp, window, button, x, y, false});
}

void MemoryDisplay::Move(int window, int x, int y) {
  Push({DisplayEvent::Kind::kMouseMove, window, MouseButton::kLeft, x, y, false});
}

const MemoryDisplay::WindowState* MemoryDisplay::StateOf(int id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

std::uint32_t MemoryDisplay::PixelAt(int window, int x, int y) const {
  const WindowState* state = StateOf(window);
  if (!state || state->frame.empty()) return 0;
  // Rows are as long as the window's present width: at width 100, point (3, 2) is index 203. The
  // point must lie inside the frame; the mask drops the meaningless top byte.
  return state->frame[static_cast<std::size_t>(y) * state->bounds.width + x] & 0xFFFFFFu;
}

}  // namespace platform
