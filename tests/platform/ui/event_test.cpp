// Events and their subscriptions: subscribers are called in order for as
// long as their subscription lives, and raising stays safe while handlers
// end subscriptions, subscribe or destroy the event itself.
#include "platform/ui/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Event, SubscribersHearEachRaiseInTheOrderTheySubscribed) {
  Event<const std::string&, int> event;
  std::vector<std::string> heard;
  const Subscription first =
      event.Subscribe([&](const std::string& s, int n) { heard.push_back("1 " + s + std::to_string(n)); });
  const Subscription second =
      event.Subscribe([&](const std::string& s, int n) { heard.push_back("2 " + s + std::to_string(n)); });
  event.Raise("a", 1);
  event.Raise("b", 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"1 a1", "2 a1", "1 b2", "2 b2"}));
}

TEST(Event, AnEndedSubscriptionIsNotCalledAndLeavesTheOthers) {
  Event<> event;
  std::vector<int> heard;
  std::optional<Subscription> first = event.Subscribe([&] { heard.push_back(1); });
  Subscription second = event.Subscribe([&] { heard.push_back(2); });
  Subscription third = event.Subscribe([&] { heard.push_back(3); });
  first.reset();   // destroyed
  second.Reset();  // reset
  Subscription moved = std::move(third);
  EXPECT_FALSE(third.Active());  // moved from: empty
  event.Raise();
  EXPECT_EQ(heard, std::vector<int>{3});
  moved = Subscription();  // assigning over ends the one held
  event.Raise();
  EXPECT_EQ(heard, std::vector<int>{3});
  EXPECT_FALSE(event.HasSubscribers());
}

// An object that holds its subscription stops being called when it dies.
TEST(Event, AnObjectThatDiesStopsBeingCalled) {
  struct Listener {
    Listener(Event<int>& event, std::vector<int>& heard)
        : subscription(event.Subscribe([&heard](int n) { heard.push_back(n); })) {}
    Subscription subscription;
  };
  Event<int> event;
  std::vector<int> heard;
  auto listener = std::make_unique<Listener>(event, heard);
  event.Raise(1);
  listener.reset();
  event.Raise(2);
  EXPECT_EQ(heard, std::vector<int>{1});
}

// Handlers that change the event while it is raised: each case runs with
// three subscribers, the middle one doing the change.
TEST(Event, HandlersMayChangeTheEventWhileItIsRaised) {
  struct Fixture {
    std::unique_ptr<Event<>> event = std::make_unique<Event<>>();
    std::vector<std::string> heard;
    Subscription first, middle, last, added;
  };
  const struct {
    const char* what;
    void (*change)(Fixture&);
    std::vector<std::string> first_raise;
    std::vector<std::string> second_raise;
  } cases[] = {
      {"ends its own", [](Fixture& f) { f.middle.Reset(); }, {"first", "middle", "last"}, {"first", "last"}},
      {"ends a later one", [](Fixture& f) { f.last.Reset(); }, {"first", "middle"}, {"first", "middle"}},
      {"ends an earlier one", [](Fixture& f) { f.first.Reset(); }, {"first", "middle", "last"}, {"middle", "last"}},
      {"subscribes another",
       [](Fixture& f) {
         if (!f.added.Active()) f.added = f.event->Subscribe([&f] { f.heard.push_back("added"); });
       },
       {"first", "middle", "last"},
       {"first", "middle", "last", "added"}},
      {"destroys the event", [](Fixture& f) { f.event.reset(); }, {"first", "middle"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.first = f.event->Subscribe([&f] { f.heard.push_back("first"); });
    f.middle = f.event->Subscribe([&f, change = c.change] {
      f.heard.push_back("middle");
      change(f);
    });
    f.last = f.event->Subscribe([&f] { f.heard.push_back("last"); });
    f.event->Raise();
    EXPECT_EQ(f.heard, c.first_raise);
    f.heard.clear();
    if (f.event) f.event->Raise();
    EXPECT_EQ(f.heard, c.second_raise);
  }
}

// A subscription may outlive its event; ending it then does nothing.
TEST(Event, ASubscriptionMayOutliveItsEvent) {
  Subscription kept;
  {
    Event<> event;
    kept = event.Subscribe([] {});
  }
  EXPECT_TRUE(kept.Active());
  kept.Reset();
  EXPECT_FALSE(kept.Active());
}

}  // namespace
}  // namespace platform
