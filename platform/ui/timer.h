#pragma once
#include <cstdint>
#include <functional>

namespace platform {

class EventLoop;

// A timer ticking on the GUI thread through the application's event loop.
class Timer {
 public:
  explicit Timer(EventLoop& application);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  // Enabling an enabled timer keeps its period running as it was.
  void SetEnabled(bool enabled);
  // One tick, `ms` from now, after which the timer is disabled. With 0 it
  // comes as soon as the loop has handled what is waiting.
  void StartOnce(int ms);

  // Called from OnTimer: the tick goes on in OnAfterInput once the loop has
  // handled the input waiting now (events, posted tasks, paints), before
  // any timer ticks again; also when the timer has been disabled meanwhile.
  // So a tick can let input in between its steps without running it inside
  // itself.
  void ContinueAfterInput() { continuation_due_ = true; }

  std::function<void(Timer*)> OnTimer;
  std::function<void(Timer*)> OnAfterInput;

 private:
  friend class EventLoop;
  bool Runs() const { return enabled_ && (interval_ > 0 || one_shot_); }

  EventLoop& application_;
  int interval_ = 1000;
  bool enabled_ = false;
  bool one_shot_ = false;
  bool continuation_due_ = false;
  std::int64_t deadline_ = 0;
};

}  // namespace platform
