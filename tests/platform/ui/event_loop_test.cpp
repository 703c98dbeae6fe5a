// The event loop runs one handler at a time: a two-phase tick gets the input
// waiting between its phases, one-shot timers, and a handler that tries to
// run the loop itself.
#include "platform/ui/event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/memory/memory_display.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

class EventLoopTest : public ::testing::Test {
 protected:
  EventLoopTest() : app(display), form(app, "form", 20, 20) {
    button = form.AddImage("button");
    button->SetBounds({0, 0, 20, 20});
    form.Show();
    // Every handler notes itself, and fails when it starts inside another.
    pressed = button->Pressed().Subscribe([this](MouseButton, int, int) { Enter("press"); });
    released = button->Released().Subscribe([this](MouseButton, int, int) { Leave(); });
  }
  void Enter(const std::string& what) {
    EXPECT_TRUE(running.empty()) << what << " ran inside " << running;
    running = what;
    order.push_back(what);
  }
  void Leave() { running.clear(); }

  MemoryDisplay display;
  EventLoop app;
  Window form;
  ImageView* button;
  Subscription pressed;
  Subscription released;
  std::string running;
  std::vector<std::string> order;
};

// A first phase that runs long, with a press coming meanwhile: the press is
// handled before the settle phase of that tick, and the next tick, due by
// then, comes after it.
TEST_F(EventLoopTest, ATickSettlesAfterTheInputAndTheNextTickAfterBoth) {
  Timer timer(app, TwoPhaseTick{[this] {
                                  Enter("tick");
                                  if (order.size() == 1) {
                                    display.Advance(700);
                                    display.Click(form.WindowId(), 3, 3);
                                  }
                                  Leave();
                                  return true;
                                },
                                [this] {
                                  Enter("settle");
                                  Leave();
                                }});
  timer.SetInterval(300);
  timer.SetEnabled(true);
  display.Advance(300);
  app.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "press", "settle", "tick", "settle"}));
}

// The settle phase comes also when the input has turned the timer off; a
// first phase that says no has none.
TEST_F(EventLoopTest, TheSettlePhaseComesOnlyWhenTheFirstAsksForIt) {
  Timer timer(app, TwoPhaseTick{[this] {
                                  order.push_back("tick");
                                  display.Click(form.WindowId(), 3, 3);
                                  return order.size() == 1;
                                },
                                [this, &timer] {
                                  order.push_back("settle");
                                  timer.SetEnabled(true);
                                }});
  timer.SetInterval(300);
  pressed = button->Pressed().Subscribe([&](MouseButton, int, int) {
    order.push_back("press");
    timer.SetEnabled(false);
  });
  timer.SetEnabled(true);
  display.Advance(300);
  app.RunPending();
  display.Advance(300);
  app.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "press", "settle", "tick", "press"}));
}

TEST_F(EventLoopTest, AOneShotTimerTicksOnceAtItsTime) {
  int ticks = 0;
  Timer timer(app, [&] { ++ticks; });
  timer.StartOnce(500);
  display.Advance(499);
  app.RunPending();
  EXPECT_EQ(ticks, 0);
  display.Advance(1);
  app.RunPending();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer.Enabled());
  display.Advance(5'000);
  app.RunPending();
  EXPECT_EQ(ticks, 1);
}

// With no delay it waits only for what is waiting, the paints among it.
TEST_F(EventLoopTest, AOneShotTimerWithoutDelayComesAfterWhatIsWaiting) {
  form.SetColor(0x123456);
  form.InvalidateAll();
  display.Click(form.WindowId(), 3, 3);
  Timer timer(app, [this] {
    order.push_back(display.PixelAt(form.WindowId(), 1, 1) == 0x123456 ? "tick after the paint" : "tick");
  });
  timer.StartOnce(0);
  app.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"press", "tick after the paint"}));
}

// A handler that ran the loop would run other handlers inside itself: it is
// refused with an error box, and what waited is handled after it.
TEST_F(EventLoopTest, AHandlerThatRunsTheLoopIsRefused) {
  bool queued = false;
  pressed = button->Pressed().Subscribe([this](MouseButton, int, int) { order.push_back("press"); });
  const Subscription clicked = button->Clicked().Subscribe([&] {
    order.push_back("click");
    if (queued) return;
    queued = true;
    display.Click(form.WindowId(), 3, 3);
    app.RunPending();
    order.push_back("after the loop");
  });
  display.Click(form.WindowId(), 3, 3);
  app.RunPending();
  EXPECT_EQ(display.Boxes(), std::vector<std::string>{"the event loop was entered from inside a handler"});
  EXPECT_EQ(order, (std::vector<std::string>{"press", "click", "press", "click"}));
}

}  // namespace
}  // namespace platform
