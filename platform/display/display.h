#pragma once
// The small interface between our components and a window system. Two back
// ends implement it: SDL2 (the real windows) and an in-memory one for tests.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/geometry/geometry.h"

namespace platform {

enum class MouseButton { kLeft, kRight, kMiddle };

// The keys the player knows by name; a key that types a character is
// kCharacter with the character its key gives without Shift ('s', ' ', '=').
enum class Key {
  kNone,
  kCharacter,
  kTab,
  kReturn,
  kEscape,
  kBackspace,
  kLeft,
  kRight,
  kUp,
  kDown,
  kF1,
  kKeypadPlus,
  kKeypadMinus,
  kMediaPlay,  // on X11 also the Play/Pause key: both send XF86AudioPlay
  kMediaPause,
  kMediaStop,
  kMediaNext,
  kMediaPrevious,
};

// Held modifiers, as bits.
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;
enum class CursorShape { kDefault, kHandPoint };

struct DisplayEvent {
  // kCloseRequest: the window system's close, which the program may
  // refuse; kEndRequest: the system asks the program to end (SIGTERM).
  enum class Kind { kNone, kMouseDown, kMouseUp, kMouseMove, kCloseRequest, kExpose, kKeyDown, kEndRequest };
  Kind kind = Kind::kNone;
  int window = 0;  // NativeWindow::Id()
  MouseButton button = MouseButton::kLeft;
  int x = 0;  // client coordinates
  int y = 0;
  bool double_click = false;  // the second press of a double click
  Key key = Key::kNone;       // kKeyDown: also for each repeat of a held key
  char32_t character = 0;     // with Key::kCharacter
  int modifiers = 0;          // kShift | kCtrl | kAlt
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual int Id() const = 0;
  virtual void SetBounds(const Rect& bounds) = 0;  // outer = client: no border
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Raise() = 0;
  // `pixels` is the whole client area, 0xRRGGBB in the low 24 bits (the top
  // byte means nothing), `width` pixels a row;
  // only the `dirty` rectangles need to reach the screen.
  virtual void Present(const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) = 0;
  // The pixels the window shows, `width` x `height` at `width` a row, for
  // the program to draw into and then Present, so that the frame is not
  // kept twice; null where the window shows its content otherwise (larger,
  // in another format). `fresh` is set when they are not what was presented
  // last (the window's buffer was made anew), so all must be drawn.
  virtual std::uint32_t* Pixels(int /*width*/, int /*height*/, bool& /*fresh*/) { return nullptr; }
};

// An error box on the screen, up until the person closes it.
class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  // True once the box has gone. GUI thread.
  virtual bool Closed() = 0;
  // Takes the box away unanswered (the program is ending).
  virtual void Close() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual std::unique_ptr<NativeWindow> CreateWindow(int width, int height) = 0;
  virtual Rect ScreenBounds() = 0;
  // Waits up to `timeout_ms` (negative: without limit) for the next event.
  virtual bool WaitEvent(DisplayEvent& event, int timeout_ms) = 0;
  // Puts up an error box and returns with the box still up; `title` and
  // `text` are UTF-8. The box's closing ends a WaitEvent under way.
  virtual std::unique_ptr<ErrorBox> OpenErrorBox(const std::string& title, const std::string& text) = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  // The pointer in screen coordinates.
  virtual Point CursorPos() = 0;
  virtual void SetCursorPos(Point screen) = 0;
  virtual void CaptureMouse(bool capture) = 0;
  // Shows or hides the pointer over the program's windows.
  virtual void ShowPointer(bool /*shown*/) {}
  // A monotonic clock in milliseconds.
  virtual std::int64_t NowMs() = 0;
  // Ends a WaitEvent under way on the GUI thread; safe from any thread.
  virtual void Wake() {}
};

}  // namespace platform
