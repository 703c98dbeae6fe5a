/*
 * Drives a form program's event loop: Run and ProcessMessages both turn HandleOne, which does one
 * piece of work per call. It takes posted tasks first, then display events, paints, timer
 * continuations and due timer ticks. Each of these ends in RunHandler, which marks in_handler_
 * while the handler runs and turns a standard exception into an error line and a box. Post fills
 * the queue under posted_mutex_ and wakes the display, so a sleeping loop picks the task up.
 */
#include "platform/ui/application.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"

namespace platform {

namespace {

// The title of the default error handler's boxes.
constexpr char kProgramTitle[] = "player";

// Before the box: a box may block, and the line must be there meanwhile.
// Line breaks of a box's text become blanks, so one fault is one line.
void WriteErrorLine(const std::string& where, const std::string& text) {
  std::string line = "player: " + (where.empty() ? std::string() : where + ": ") + text;
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// Marks the time a handler runs.
class HandlerScope {
 public:
  explicit HandlerScope(bool& in_handler) : in_handler_(in_handler) { in_handler_ = true; }
  ~HandlerScope() { in_handler_ = false; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  bool& in_handler_;
};

}  // namespace

// The scope sits inside the try block, so unwinding clears in_handler_ before the catch clause
// shows the error. An exception not derived from std::exception passes on to the caller of the
// loop.
template <class Handler>
void TApplication::RunHandler(const Handler& handler) {
  try {
    HandlerScope scope(in_handler_);
    handler();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void TApplication::RemoveForm(TForm* form) { std::erase(forms_, form); }

void TApplication::RemoveTimer(TTimer* timer) { std::erase(timers_, timer); }

// A handler that ran the loop would run other handlers inside itself.
void TApplication::RefuseInsideHandler() const {
  if (in_handler_) throw std::logic_error("the event loop was entered from inside a handler");
}

// The flag is looked at between turns, so a handler that terminates the loop still finishes. If it
// is already set on entry, nothing is handled.
void TApplication::Run() {
  RefuseInsideHandler();
  while (!terminated_) HandleOne(true);
}

void TApplication::ProcessMessages() {
  RefuseInsideHandler();
  while (HandleOne(false)) {
  }
}

void TApplication::Post(std::function<void()> task) {
  {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(task));
  }
  // A loop blocked in WaitEvent would not look at the queue until its next event or deadline. The
  // lock is released first, so the woken thread need not wait for it.
  display_.Wake();
}

bool TApplication::RunPosted() {
  std::function<void()> task;
  {
    std::lock_guard lock(posted_mutex_);
    if (posted_.empty()) return false;
    // Taken out under the lock but run after it is released, because a task that posts another
    // would otherwise lock the same mutex twice.
    task = std::move(posted_.front());
    posted_.pop_front();
  }
  RunHandler(task);
  return true;
}

// Each piece of work returns at once, so the next turn starts again from the top of the order. A
// tick therefore waits until no task, event, paint or continuation is left.
bool TApplication::HandleOne(bool wait) {
  if (RunPosted()) return true;
  DisplayEvent event;
  if (display_.WaitEvent(event, 0)) {
    Dispatch(event);
    return true;
  }
  if (PaintOne()) return true;
  if (ContinueTick()) return true;
  if (FireDueTimer()) return true;
  if (!wait || terminated_) return false;
  // Returns true also when the wait ends without an event; the next turn then finds the timer that
  // has come due.
  if (display_.WaitEvent(event, MsToNextTimer())) Dispatch(event);
  return true;
}

// Milliseconds until the earliest deadline of a running timer, or -1 when none runs. With Now() at
// 1000 and deadlines 1250 and 1400 it gives 250.
int TApplication::MsToNextTimer() const {
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const TTimer* timer : timers_) {
    if (timer->Runs()) next = std::min(next, timer->deadline_);
  }
  if (next == std::numeric_limits<std::int64_t>::max()) return -1;
  // A deadline already past gives 0. The upper bound keeps the cast within int, and a sleep cut
  // short by it only costs another turn.
  return static_cast<int>(std::clamp<std::int64_t>(next - Now(), 0, 1 << 30));
}

bool TApplication::ContinueTick() {
  for (TTimer* timer : timers_) {
    if (!timer->continuation_due_) continue;
    // Cleared before the handler runs, so a handler that throws is not called again for the same
    // tick.
    timer->continuation_due_ = false;
    RunHandler([timer] {
      if (timer->OnAfterInput) timer->OnAfterInput(timer);
    });
    return true;
  }
  return false;
}

// Fires one timer per call, the one longest overdue: at 100, deadlines 90 and 80 fire 80 first and
// leave 90 for a later turn. On a tie the timer added first wins.
bool TApplication::FireDueTimer() {
  const std::int64_t now = Now();
  TTimer* due = nullptr;
  for (TTimer* timer : timers_) {
    if (timer->Runs() && timer->deadline_ <= now && (!due || timer->deadline_ < due->deadline_)) due = timer;
  }
  if (!due) return false;
  if (due->one_shot_) {
    // Switched off before OnTimer runs, so a handler that starts the timer again has the last
    // word.
    due->enabled_ = false;
    due->one_shot_ = false;
  } else {
    // The next period starts now: a handler that runs long meets its next
    // tick soon after it has returned.
    due->deadline_ = now + due->interval_;
  }
  RunHandler([due] {
    if (due->OnTimer) due->OnTimer(due);
  });
  return true;
}

bool TApplication::PaintOne() {
  for (TForm* form : forms_) {
    if (form->NeedsPaint()) {
      RunHandler([form] { form->Paint(); });
      return true;
    }
  }
  return false;
}

void TApplication::Dispatch(const DisplayEvent& event) {
  TForm* target = nullptr;
  for (TForm* form : forms_) {
    if (form->WindowId() == event.window) target = form;
  }
  RunHandler([this, target, &event] {
    switch (event.kind) {
      case DisplayEvent::Kind::kCloseRequest:
        RequestClose();
        break;
      case DisplayEvent::Kind::kEndRequest:
        Terminate();
        break;
      case DisplayEvent::Kind::kMouseDown:
      case DisplayEvent::Kind::kMouseUp:
      case DisplayEvent::Kind::kMouseMove:
        // OnInput sees the event before the form does, and also when no form owns the window. If
        // it throws, the form does not get the event.
        if (OnInput) OnInput(event);
        if (target) target->HandleMouse(event);
        break;
      case DisplayEvent::Kind::kExpose:
        if (target) target->InvalidateAll();
        break;
      case DisplayEvent::Kind::kKeyDown:
        if (OnInput) OnInput(event);
        if (target) target->HandleKey(event);
        break;
      default:
        if (target) target->HandleMouse(event);
        break;
    }
  });
}

void TApplication::HandleException(const std::exception& error, const std::string& where) {
  WriteErrorLine(where, error.what());
  display_.ShowErrorBox(kProgramTitle, error.what());
}

void TApplication::ShowError(const std::string& text, const std::string& where) {
  WriteErrorLine(where, text);
  display_.ShowErrorBox("Error", text);
}

}  // namespace platform
