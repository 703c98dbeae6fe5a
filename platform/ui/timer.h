#pragma once
#include <cstdint>
#include <functional>

namespace platform {

class TApplication;

// A timer ticking on the GUI thread through the application's event loop.
class TTimer {
 public:
  explicit TTimer(TApplication& application);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  // Enabling an enabled timer keeps its period running as it was.
  void SetEnabled(bool enabled);

  std::function<void(TTimer*)> OnTimer;

 private:
  friend class TApplication;
  TApplication& application_;
  int interval_ = 1000;
  bool enabled_ = false;
  std::int64_t deadline_ = 0;
};

}  // namespace platform
