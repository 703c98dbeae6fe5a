#pragma once
// The application object: the event loop over a display back end, timers,
// the terminate request and the default error handler.
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/display.h"

namespace platform {

class TForm;
class TTimer;

class TApplication {
 public:
  explicit TApplication(Display& display) : display_(display) {}
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  Display& GetDisplay() const { return display_; }

  // Runs until Terminate() is picked up.
  void Run();
  // Handles every pending event, due timer tick and paint, then returns.
  // Handlers may call it from inside other handlers.
  void ProcessMessages();
  // Runs `task` on the GUI thread from the event loop, as if an event had
  // come; safe from any thread. Tasks run in the order they were posted.
  void Post(std::function<void()> task);

  // Requests the end of the event loop.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // The default error handler: the error's message in an error box.
  void HandleException(const std::exception& error);
  // A modal error box with a UTF-8 text.
  void ShowError(const std::string& text);
  std::string Title = "player";

  // Bookkeeping by forms and timers.
  void AddForm(TForm* form) { forms_.push_back(form); }
  void RemoveForm(TForm* form);
  void AddTimer(TTimer* timer) { timers_.push_back(timer); }
  void RemoveTimer(TTimer* timer);
  std::int64_t Now() const { return display_.NowMs(); }

 private:
  // Handles one thing; false when there was nothing to do. With `wait`,
  // blocks until an event or the next timer deadline.
  bool HandleOne(bool wait);
  bool RunPosted();
  bool FireDueTimer();
  bool PaintOne();
  void Dispatch(const DisplayEvent& event);
  int MsToNextTimer() const;

  Display& display_;
  std::vector<TForm*> forms_;
  std::vector<TTimer*> timers_;
  bool terminated_ = false;
  std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace platform
