#pragma once
// The event loop over a display back end, with the timers and the default
// error handler.
//
// One loop runs every handler, one at a time: each does its work and
// returns, and none runs inside another. Each turn takes the first of:
//   1. a task posted from another thread,
//   2. an event of the window system (mouse, key, close, expose),
//   3. a paint of a window with something to show,
//   4. the settle phase of a two-phase tick (see TwoPhaseTick),
//   5. the tick of the timer due first;
// and, with nothing to do, it sleeps until the next event or deadline.
// Input thus comes before ticks, and a tick's settle phase before any other
// tick: the input waiting when a tick has shown the state is handled before
// that tick settles, and no tick starts between another's two phases.
//
// An error box is modal to the windows: while it is up the loop runs on
// inside the handler that showed it, but only paints, answers (tasks posted
// with PostAnswer) and window-system events; presses, moves and keys are
// dropped, and timers and other tasks wait until the box has gone. A button
// pressed before the box gets its release after it, so a press and its
// release still come in pairs.
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/errors.h"
#include "platform/ui/event.h"

namespace platform {

class Window;
class Timer;

class EventLoop {
 public:
  explicit EventLoop(Display& display) : display_(display) {}
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  Display& GetDisplay() const { return display_; }

  // Runs until Terminate() is picked up.
  void Run();
  // Handles everything waiting (tasks, events, paints, due ticks), then
  // returns: the loop driven step by step by tests and tools. Neither this
  // nor Run() may be called from a handler; that raises std::logic_error.
  void RunPending();
  // Runs `task` on the GUI thread from the event loop, as if an event had
  // come; safe from any thread. Tasks run in the order they were posted.
  void Post(std::function<void()> task);
  // As Post, but the task runs also while an error box is up: an answer to
  // another program, which must not wait for the person. While ShowsBox()
  // it must leave the player's state as it is.
  void PostAnswer(std::function<void()> task);
  // True while an error box is up. GUI thread.
  bool ShowsBox() const { return boxes_up_ > 0; }

  // Requests the end of the event loop. A close that the person asks for
  // goes to the window (Window::RequestClose), which may refuse it.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Raised with every press, release, move and key before the window
  // handles it; not with what an error box drops.
  Event<const DisplayEvent&>& Input() { return input_; }

  // The default error handler: the error's message in an error box. Every
  // box's text also goes to standard error as one line "player: text", with
  // the place the error names (platform::Where), if any, before the text.
  void HandleException(const std::exception& error);
  // A modal error box with a UTF-8 text, `about` naming its place on
  // standard error as for an error; returns when the box has gone.
  void ShowError(const std::string& text, const ErrorContext& about = {});

  // Bookkeeping by windows and timers.
  void AddForm(Window* form) { forms_.push_back(form); }
  void RemoveForm(Window* form);
  void AddTimer(Timer* timer) { timers_.push_back(timer); }
  void RemoveTimer(Timer* timer);
  std::int64_t Now() const { return display_.NowMs(); }

 private:
  // Handles one thing; false when there was nothing to do. With `wait`,
  // blocks until an event or the next timer deadline.
  bool HandleOne(bool wait);
  bool RunPosted(bool answers_only);
  void ShowBox(const std::string& title, const std::string& text);
  void DispatchUnderBox(const DisplayEvent& event, ErrorBox& box);
  Window* FormOf(int window) const;
  bool SettleTick();
  bool FireDueTimer();
  bool PaintOne();
  void Dispatch(const DisplayEvent& event);
  int MsToNextTimer() const;
  void RefuseInsideHandler() const;
  // A close request of the window system for `window`.
  void RequestClose(int window);
  // Runs one handler; its error goes to the default error handler.
  template <class Handler>
  void RunHandler(const Handler& handler);

  Display& display_;
  std::vector<Window*> forms_;
  std::vector<Timer*> timers_;
  bool terminated_ = false;
  bool in_handler_ = false;
  std::mutex posted_mutex_;
  struct PostedTask {
    std::function<void()> run;
    bool answer = false;
  };
  std::deque<PostedTask> posted_;
  int boxes_up_ = 0;
  bool buttons_down_[3] = {};           // by MouseButton, as dispatched
  std::deque<DisplayEvent> after_box_;  // releases that came under a box
  Event<const DisplayEvent&> input_;
};

}  // namespace platform
