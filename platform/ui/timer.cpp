/*
 * Registers a timer with the event loop for its whole life and keeps the deadline, taken from the
 * loop's clock, and the flags the loop works with.
 */
#include "platform/ui/timer.h"

#include "platform/ui/event_loop.h"

namespace platform {

Timer::Timer(EventLoop& loop, std::function<void()> tick)
    : Timer(loop, TwoPhaseTick{[tick = std::move(tick)] {
                                 // Returning false means a plain tick never asks for a second
                                 // phase.
                                 if (tick) tick();
                                 return false;
                               },
                               {}}) {}

Timer::Timer(EventLoop& loop, TwoPhaseTick tick) : loop_(loop), tick_(std::move(tick)) { loop_.AddTimer(this); }

Timer::~Timer() { loop_.RemoveTimer(this); }

void Timer::SetInterval(int ms) {
  interval_ = ms;
  // A running timer starts a full new period from now.
  if (enabled_) deadline_ = loop_.Now() + interval_;
}

void Timer::SetEnabled(bool enabled) {
  // Cleared before the early return, so enabling a pending one-shot makes it periodic.
  one_shot_ = false;
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) deadline_ = loop_.Now() + interval_;
}

void Timer::StartOnce(int ms) {
  interval_ = ms;
  enabled_ = true;
  one_shot_ = true;
  deadline_ = loop_.Now() + ms;
}

void Timer::Show() {
  if (tick_.show && tick_.show()) settle_due_ = true;
}

void Timer::Settle() {
  if (tick_.settle) tick_.settle();
}

}  // namespace platform
