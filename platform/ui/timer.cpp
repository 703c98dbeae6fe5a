#include "platform/ui/timer.h"

#include "platform/ui/event_loop.h"

namespace platform {

Timer::Timer(EventLoop& application) : application_(application) { application_.AddTimer(this); }

Timer::~Timer() { application_.RemoveTimer(this); }

void Timer::SetInterval(int ms) {
  interval_ = ms;
  if (enabled_) deadline_ = application_.Now() + interval_;
}

void Timer::SetEnabled(bool enabled) {
  one_shot_ = false;
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) deadline_ = application_.Now() + interval_;
}

void Timer::StartOnce(int ms) {
  interval_ = ms;
  enabled_ = true;
  one_shot_ = true;
  deadline_ = application_.Now() + ms;
}

}  // namespace platform
