#include "platform/ui/event_loop.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/legacy_messages.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// The title of the default error handler's boxes.
constexpr char kProgramTitle[] = "player";

// Before the box: a box may block, and the line must be there meanwhile.
// Line breaks of a box's text become blanks, so one fault is one line.
void WriteErrorLine(const std::string& where, const std::string& text) {
  std::string line = "player: " + (where.empty() ? std::string() : where + ": ") + text;
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The longest sleep under a box between looks at whether it has gone; its
// going wakes the loop anyway.
constexpr int kBoxWaitMs = 100;

// Marks the time a handler runs. Handlers run under a box run inside the
// one that showed it, which is still running when they end.
class HandlerScope {
 public:
  explicit HandlerScope(bool& in_handler) : in_handler_(in_handler), outer_(in_handler) { in_handler_ = true; }
  ~HandlerScope() { in_handler_ = outer_; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  bool& in_handler_;
  bool outer_;
};

// Counts a box up for as long as it is.
class BoxScope {
 public:
  explicit BoxScope(int& boxes_up) : boxes_up_(boxes_up) { ++boxes_up_; }
  ~BoxScope() { --boxes_up_; }
  BoxScope(const BoxScope&) = delete;
  BoxScope& operator=(const BoxScope&) = delete;

 private:
  int& boxes_up_;
};

}  // namespace

template <class Handler>
void EventLoop::RunHandler(const Handler& handler) {
  try {
    HandlerScope scope(in_handler_);
    handler();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void EventLoop::RemoveForm(Window* form) { std::erase(forms_, form); }

void EventLoop::RemoveTimer(Timer* timer) { std::erase(timers_, timer); }

// A handler that ran the loop would run other handlers inside itself.
void EventLoop::RefuseInsideHandler() const {
  if (in_handler_) throw std::logic_error("the event loop was entered from inside a handler");
}

void EventLoop::Run() {
  RefuseInsideHandler();
  while (!terminated_) HandleOne(true);
}

void EventLoop::RunPending() {
  RefuseInsideHandler();
  while (HandleOne(false)) {
  }
}

void EventLoop::Post(std::function<void()> task) {
  {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back({std::move(task), false});
  }
  display_.Wake();
}

void EventLoop::PostAnswer(std::function<void()> task) {
  {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back({std::move(task), true});
  }
  display_.Wake();
}

// Under a box the answers go ahead of other tasks, which keep their order.
bool EventLoop::RunPosted(bool answers_only) {
  std::function<void()> task;
  {
    std::lock_guard lock(posted_mutex_);
    auto next = answers_only
                    ? std::find_if(posted_.begin(), posted_.end(), [](const PostedTask& t) { return t.answer; })
                    : posted_.begin();
    if (next == posted_.end()) return false;
    task = std::move(next->run);
    posted_.erase(next);
  }
  RunHandler(task);
  return true;
}

bool EventLoop::HandleOne(bool wait) {
  if (RunPosted(false)) return true;
  DisplayEvent event;
  if (!after_box_.empty()) {
    event = after_box_.front();
    after_box_.pop_front();
    Dispatch(event);
    return true;
  }
  if (display_.WaitEvent(event, 0)) {
    Dispatch(event);
    return true;
  }
  if (PaintOne()) return true;
  if (SettleTick()) return true;
  if (FireDueTimer()) return true;
  if (!wait || terminated_) return false;
  if (display_.WaitEvent(event, MsToNextTimer())) Dispatch(event);
  return true;
}

int EventLoop::MsToNextTimer() const {
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const Timer* timer : timers_) {
    if (timer->Runs()) next = std::min(next, timer->deadline_);
  }
  if (next == std::numeric_limits<std::int64_t>::max()) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(next - Now(), 0, 1 << 30));
}

bool EventLoop::SettleTick() {
  for (Timer* timer : timers_) {
    if (!timer->settle_due_) continue;
    timer->settle_due_ = false;
    RunHandler([timer] { timer->Settle(); });
    return true;
  }
  return false;
}

bool EventLoop::FireDueTimer() {
  const std::int64_t now = Now();
  Timer* due = nullptr;
  for (Timer* timer : timers_) {
    if (timer->Runs() && timer->deadline_ <= now && (!due || timer->deadline_ < due->deadline_)) due = timer;
  }
  if (!due) return false;
  if (due->one_shot_) {
    due->enabled_ = false;
    due->one_shot_ = false;
  } else {
    // The next period starts now: a handler that runs long meets its next
    // tick soon after it has returned.
    due->deadline_ = now + due->interval_;
  }
  RunHandler([due] { due->Show(); });
  return true;
}

bool EventLoop::PaintOne() {
  for (Window* form : forms_) {
    if (form->NeedsPaint()) {
      RunHandler([form] { form->Paint(); });
      return true;
    }
  }
  return false;
}

Window* EventLoop::FormOf(int window) const {
  Window* target = nullptr;
  for (Window* form : forms_) {
    if (form->WindowId() == window) target = form;
  }
  return target;
}

// The window decides; a close of no window of ours ends the program.
void EventLoop::RequestClose(int window) {
  if (Window* target = FormOf(window)) {
    target->RequestClose();
  } else {
    Terminate();
  }
}

void EventLoop::Dispatch(const DisplayEvent& event) {
  if (event.kind == DisplayEvent::Kind::kMouseDown || event.kind == DisplayEvent::Kind::kMouseUp) {
    buttons_down_[static_cast<int>(event.button)] = event.kind == DisplayEvent::Kind::kMouseDown;
  }
  Window* target = FormOf(event.window);
  RunHandler([this, target, &event] {
    switch (event.kind) {
      case DisplayEvent::Kind::kCloseRequest: RequestClose(event.window); break;
      case DisplayEvent::Kind::kEndRequest: Terminate(); break;
      case DisplayEvent::Kind::kMouseDown:
      case DisplayEvent::Kind::kMouseUp:
      case DisplayEvent::Kind::kMouseMove:
        input_.Raise(event);
        if (target) target->HandleMouse(event);
        break;
      case DisplayEvent::Kind::kExpose:
        if (target) target->InvalidateAll();
        break;
      case DisplayEvent::Kind::kKeyDown:
        input_.Raise(event);
        if (target) target->HandleKey(event);
        break;
      default:
        if (target) target->HandleMouse(event);
        break;
    }
  });
}

// Input that came while the box was up was meant for a window the person
// could not use: it is dropped, not kept for after the box; only the release
// of a press made before the box is, so that the press is not left open.
void EventLoop::DispatchUnderBox(const DisplayEvent& event, ErrorBox& box) {
  if (event.kind == DisplayEvent::Kind::kCloseRequest || event.kind == DisplayEvent::Kind::kEndRequest) {
    if (event.kind == DisplayEvent::Kind::kEndRequest) {
      Terminate();
    } else {
      RequestClose(event.window);
    }
    if (Terminated()) box.Close();
  } else if (event.kind == DisplayEvent::Kind::kExpose) {
    if (Window* target = FormOf(event.window)) target->InvalidateAll();
  } else if (event.kind == DisplayEvent::Kind::kMouseUp && buttons_down_[static_cast<int>(event.button)]) {
    buttons_down_[static_cast<int>(event.button)] = false;
    after_box_.push_back(event);
  }
}

void EventLoop::ShowBox(const std::string& title, const std::string& text) {
  // The pointer is the box's from now, also when a press on a window holds
  // it: that press's release comes after the box.
  if (std::find(std::begin(buttons_down_), std::end(buttons_down_), true) != std::end(buttons_down_)) {
    display_.CaptureMouse(false);
  }
  const std::unique_ptr<ErrorBox> box = display_.OpenErrorBox(title, text);
  BoxScope scope(boxes_up_);
  while (!box->Closed()) {
    if (RunPosted(true)) continue;
    DisplayEvent event;
    if (display_.WaitEvent(event, 0)) {
      DispatchUnderBox(event, *box);
      continue;
    }
    if (PaintOne()) continue;
    if (display_.WaitEvent(event, kBoxWaitMs)) DispatchUnderBox(event, *box);
  }
}

void EventLoop::HandleException(const std::exception& error) {
  WriteErrorLine(Where(error), error.what());
  ShowBox(kProgramTitle, error.what());
}

void EventLoop::ShowError(const std::string& text, const ErrorContext& about) {
  WriteErrorLine(Where(about), text);
  ShowBox(LegacyText(LegacyMessage::kErrorBoxTitle), text);
}

}  // namespace platform
