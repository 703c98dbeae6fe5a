#pragma once
// Events that objects subscribe to. An event calls its subscribers in the
// order they subscribed; each subscriber holds a Subscription, and the
// handler is called until that is destroyed or reset. So an object that
// dies stops being called, and nobody can take another's handler away or
// put one in its place.
//
// Raising an event is safe while its handlers change it: a handler may end
// its own or another's subscription (that handler is not called after),
// subscribe anew (called from the next raise on) or destroy the event
// itself (the handlers not yet called are not).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Ends a subscription when destroyed or reset. Empty when default-made or
// moved from. Outliving the event it came from is allowed.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (end_) std::exchange(end_, nullptr)();
  }
  bool Active() const { return static_cast<bool>(end_); }

 private:
  template <class...>
  friend class Event;
  explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}

  std::function<void()> end_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // Subscribers hold on to this event, so it stays where it is.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    for (const auto& slot : slots_->list) slot->live = false;
  }

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
    slots_->list.push_back(slot);
    return Subscription([weak_slots = std::weak_ptr<Slots>(slots_), weak_slot = std::weak_ptr<Slot>(slot)] {
      const std::shared_ptr<Slot> ended = weak_slot.lock();
      if (!ended) return;
      ended->live = false;
      if (const std::shared_ptr<Slots> slots = weak_slots.lock()) std::erase(slots->list, ended);
    });
  }

  // Calls every live subscriber in subscription order.
  void Raise(Args... args) const {
    // A copy, so that handlers may subscribe and unsubscribe meanwhile; the
    // copy keeps each handler alive while it runs.
    const std::vector<std::shared_ptr<Slot>> list = slots_->list;
    for (const std::shared_ptr<Slot>& slot : list) {
      if (slot->live) slot->handler(args...);
    }
  }

  bool HasSubscribers() const { return !slots_->list.empty(); }

 private:
  struct Slot {
    Handler handler;
    bool live;
  };
  struct Slots {
    std::vector<std::shared_ptr<Slot>> list;
  };

  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace platform
