#include "platform/ui/application.h"

#include <algorithm>
#include <limits>

#include "platform/errors.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"

namespace platform {

void TApplication::RemoveForm(TForm* form) { std::erase(forms_, form); }

void TApplication::RemoveTimer(TTimer* timer) { std::erase(timers_, timer); }

void TApplication::Run() {
  while (!terminated_) HandleOne(true);
}

void TApplication::ProcessMessages() {
  while (HandleOne(false)) {
  }
}

void TApplication::Post(std::function<void()> task) {
  {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(task));
  }
  display_.Wake();
}

bool TApplication::RunPosted() {
  std::function<void()> task;
  {
    std::lock_guard lock(posted_mutex_);
    if (posted_.empty()) return false;
    task = std::move(posted_.front());
    posted_.pop_front();
  }
  try {
    task();
  } catch (const std::exception& error) {
    HandleException(error);
  }
  return true;
}

bool TApplication::HandleOne(bool wait) {
  if (RunPosted()) return true;
  DisplayEvent event;
  if (display_.WaitEvent(event, 0)) {
    Dispatch(event);
    return true;
  }
  if (PaintOne()) return true;
  if (FireDueTimer()) return true;
  if (!wait || terminated_) return false;
  if (display_.WaitEvent(event, MsToNextTimer())) Dispatch(event);
  return true;
}

int TApplication::MsToNextTimer() const {
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const TTimer* timer : timers_) {
    if (timer->enabled_ && timer->interval_ > 0) next = std::min(next, timer->deadline_);
  }
  if (next == std::numeric_limits<std::int64_t>::max()) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(next - Now(), 0, 1 << 30));
}

bool TApplication::FireDueTimer() {
  const std::int64_t now = Now();
  TTimer* due = nullptr;
  for (TTimer* timer : timers_) {
    if (timer->enabled_ && timer->interval_ > 0 && timer->deadline_ <= now &&
        (!due || timer->deadline_ < due->deadline_)) {
      due = timer;
    }
  }
  if (!due) return false;
  // The next period starts now, so a handler that runs long can meet its
  // own next tick inside ProcessMessages, as on the platform we follow.
  due->deadline_ = now + due->interval_;
  try {
    if (due->OnTimer) due->OnTimer(due);
  } catch (const std::exception& error) {
    HandleException(error);
  }
  return true;
}

bool TApplication::PaintOne() {
  for (TForm* form : forms_) {
    if (form->NeedsPaint()) {
      try {
        form->Paint();
      } catch (const std::exception& error) {
        HandleException(error);
      }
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
  try {
    switch (event.kind) {
      case DisplayEvent::Kind::kCloseRequest:
        Terminate();
        break;
      case DisplayEvent::Kind::kExpose:
        if (target) target->InvalidateAll();
        break;
      default:
        if (target) target->HandleMouse(event);
        break;
    }
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void TApplication::HandleException(const std::exception& error) {
  display_.ShowErrorBox(Title, error.what());
}

void TApplication::ShowError(const std::string& text) { display_.ShowErrorBox("Error", text); }

}  // namespace platform
