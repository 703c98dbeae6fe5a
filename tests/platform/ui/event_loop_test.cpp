// The event loop runs one handler at a time: a tick that goes on after the
// input gets that input between its steps, one-shot timers, and a handler
// that tries to run the loop itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/memory/memory_display.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"
#include "platform/ui/timer.h"

namespace platform {
namespace {

class EventLoopTest : public ::testing::Test {
 protected:
  EventLoopTest() : app(display), form(app, "form", 20, 20), timer(app) {
    button = form.AddImage("button");
    button->SetBounds({0, 0, 20, 20});
    form.Show();
    // Every handler notes itself, and fails when it starts inside another.
    button->OnMouseDown = [this](ImageView*, MouseButton, int, int) { Enter("press"); };
    button->OnMouseUp = [this](ImageView*, MouseButton, int, int) { Leave(); };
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
  Timer timer;
  std::string running;
  std::vector<std::string> order;
};

// A first step that runs long, with a press coming meanwhile: the press is
// handled before the rest of that tick, and the next tick, due by then,
// comes after it.
TEST_F(EventLoopTest, ATickGoesOnAfterTheInputAndTheNextTickAfterBoth) {
  timer.SetInterval(300);
  timer.OnTimer = [this](Timer* t) {
    Enter("tick");
    if (order.size() == 1) {
      display.Advance(700);
      display.Click(form.WindowId(), 3, 3);
    }
    t->ContinueAfterInput();
    Leave();
  };
  timer.OnAfterInput = [this](Timer*) {
    Enter("rest of the tick");
    Leave();
  };
  timer.SetEnabled(true);
  display.Advance(300);
  app.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "press", "rest of the tick", "tick", "rest of the tick"}));
}

// The rest comes also when the input has turned the timer off; a tick that
// does not ask for it has none.
TEST_F(EventLoopTest, TheRestOfATickComesOnlyWhenAskedFor) {
  timer.SetInterval(300);
  button->OnMouseDown = [this](ImageView*, MouseButton, int, int) {
    order.push_back("press");
    timer.SetEnabled(false);
  };
  timer.OnTimer = [this](Timer* t) {
    order.push_back("tick");
    display.Click(form.WindowId(), 3, 3);
    if (order.size() == 1) t->ContinueAfterInput();
  };
  timer.OnAfterInput = [this](Timer* t) {
    order.push_back("rest of the tick");
    t->SetEnabled(true);
  };
  timer.SetEnabled(true);
  display.Advance(300);
  app.RunPending();
  display.Advance(300);
  app.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "press", "rest of the tick", "tick", "press"}));
}

TEST_F(EventLoopTest, AOneShotTimerTicksOnceAtItsTime) {
  int ticks = 0;
  timer.OnTimer = [&](Timer*) { ++ticks; };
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
  form.Color = 0x123456;
  form.InvalidateAll();
  display.Click(form.WindowId(), 3, 3);
  timer.OnTimer = [this](Timer*) {
    order.push_back(display.PixelAt(form.WindowId(), 1, 1) == 0x123456 ? "tick after the paint" : "tick");
  };
  timer.StartOnce(0);
  app.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"press", "tick after the paint"}));
}

// A handler that ran the loop would run other handlers inside itself: it is
// refused with an error box, and what waited is handled after it.
TEST_F(EventLoopTest, AHandlerThatRunsTheLoopIsRefused) {
  bool queued = false;
  button->OnMouseDown = [this](ImageView*, MouseButton, int, int) { order.push_back("press"); };
  button->OnClick = [&](ImageView*) {
    order.push_back("click");
    if (queued) return;
    queued = true;
    display.Click(form.WindowId(), 3, 3);
    app.RunPending();
    order.push_back("after the loop");
  };
  display.Click(form.WindowId(), 3, 3);
  app.RunPending();
  EXPECT_EQ(display.Boxes(), std::vector<std::string>{"the event loop was entered from inside a handler"});
  EXPECT_EQ(order, (std::vector<std::string>{"press", "click", "press", "click"}));
}

}  // namespace
}  // namespace platform
