#pragma once
#include <cstdint>
#include <functional>

namespace platform {

class EventLoop;

// A tick in two phases with the input between them. At the deadline the
// loop runs `show`, which shows the state of things as they are then; when
// it returns true, the loop next handles the input waiting at that moment
// (events, posted tasks, paints) and then runs `settle`, before any timer
// ticks again, also when the timer has been disabled meanwhile. So what the
// person did while the tick showed its state is in effect when the tick
// decides on it, and a tick that runs long keeps no input waiting behind
// both its phases.
struct TwoPhaseTick {
  std::function<bool()> show;
  std::function<void()> settle;
};

// A timer ticking on the GUI thread through the event loop. Its tick is
// given once, at construction: the timer is its owner's.
class Timer {
 public:
  Timer(EventLoop& loop, std::function<void()> tick);
  Timer(EventLoop& loop, TwoPhaseTick tick);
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

 private:
  friend class EventLoop;
  bool Runs() const { return enabled_ && (interval_ > 0 || one_shot_); }
  // The loop's side: the tick's first phase, which says whether its second
  // is due, and that second phase.
  void Show();
  void Settle();

  EventLoop& loop_;
  TwoPhaseTick tick_;
  int interval_ = 1000;
  bool enabled_ = false;
  bool one_shot_ = false;
  bool settle_due_ = false;
  std::int64_t deadline_ = 0;
};

}  // namespace platform
