#include "platform/ui/timer.h"

#include "platform/ui/application.h"

namespace platform {

TTimer::TTimer(TApplication& application) : application_(application) { application_.AddTimer(this); }

TTimer::~TTimer() { application_.RemoveTimer(this); }

void TTimer::SetInterval(int ms) {
  interval_ = ms;
  if (enabled_) deadline_ = application_.Now() + interval_;
}

void TTimer::SetEnabled(bool enabled) {
  one_shot_ = false;
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) deadline_ = application_.Now() + interval_;
}

void TTimer::StartOnce(int ms) {
  interval_ = ms;
  enabled_ = true;
  one_shot_ = true;
  deadline_ = application_.Now() + ms;
}

}  // namespace platform
