// An error box is modal to the windows: what the person does to them while
// it is up is dropped, while they still paint and other programs still get
// their answers; the handler that showed it goes on once it has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/memory/memory_display.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

class ErrorBoxTest : public ::testing::Test {
 protected:
  ErrorBoxTest() : app(display), form(app, "form", 20, 20) {
    button = form.AddImage("button");
    button->SetBounds({0, 0, 20, 20});
    form.Show();
    app.RunPending();
    pressed = button->Pressed().Subscribe([this](MouseButton, int, int) {
      order.push_back("press");
      if (order.size() == 1) {
        app.ShowError("first");
        order.push_back("after the box");
      }
    });
  }

  MemoryDisplay display;
  EventLoop app;
  Window form;
  ImageView* button;
  Subscription pressed;
  std::vector<std::string> order;
};

// Presses, releases and moves that come while the box is up reach nothing,
// then or after it; the release of the press that showed the box comes
// after it, and the pointer is free for the box meanwhile; a press after
// the box acts again.
TEST_F(ErrorBoxTest, InputWhileTheBoxIsUpIsDropped) {
  const Subscription released =
      button->Released().Subscribe([this](MouseButton, int, int) { order.push_back("release"); });
  const Subscription moved = button->PointerMoved().Subscribe([this](int, int) { order.push_back("move"); });
  bool captured_under_box = true;
  display.on_box = [&](const std::string&) {
    captured_under_box = display.Captured();
    display.Click(form.WindowId(), 3, 3);
    display.Move(form.WindowId(), 5, 5);
    display.Click(form.WindowId(), 4, 4);
  };
  display.Click(form.WindowId(), 3, 3);
  app.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"press", "after the box", "release"}));
  EXPECT_FALSE(captured_under_box);
  EXPECT_FALSE(display.Captured());

  display.on_box = nullptr;
  display.Click(form.WindowId(), 3, 3);
  app.RunPending();
  EXPECT_EQ(order.back(), "release");
  EXPECT_EQ(order.size(), 5u) << "a press after the box is not handled";
  EXPECT_EQ(display.Boxes(), std::vector<std::string>{"first"});
}

// A window uncovered while the box is up is painted before the box goes.
TEST_F(ErrorBoxTest, TheWindowPaintsUnderTheBox) {
  int presents_under_box = -1;
  display.on_box = [this](const std::string&) {
    form.SetColor(0x123456);
    display.Push({DisplayEvent::Kind::kExpose, form.WindowId()});
  };
  pressed = button->Pressed().Subscribe([&](MouseButton, int, int) {
    const int before = display.StateOf(form.WindowId())->presents;
    app.ShowError("box");
    presents_under_box = display.StateOf(form.WindowId())->presents - before;
  });
  display.Click(form.WindowId(), 3, 3);
  app.RunPending();
  EXPECT_EQ(presents_under_box, 1);
  EXPECT_EQ(display.PixelAt(form.WindowId(), 1, 1), 0x123456u);
}

// Answers posted for other programs run under the box and see it up; other
// tasks and timers wait until it has gone, in their order.
TEST_F(ErrorBoxTest, OnlyAnswersRunWhileTheBoxIsUp) {
  Timer timer(app, [this, &timer] {
    order.push_back("tick");
    timer.SetEnabled(false);
  });
  timer.SetInterval(50);
  display.on_box = [this, &timer](const std::string&) {
    timer.SetEnabled(true);
    display.Advance(100);
    app.Post([this] { order.push_back(app.ShowsBox() ? "task under the box" : "task"); });
    app.PostAnswer([this] { order.push_back(app.ShowsBox() ? "answer under the box" : "answer"); });
    app.Post([this] { order.push_back("second task"); });
    display.Move(form.WindowId(), 5, 5);
  };
  display.Click(form.WindowId(), 3, 3);
  app.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"press", "answer under the box", "after the box", "task", "second task",
                                             "tick"}));
  EXPECT_FALSE(app.ShowsBox());
}

// Closing the window under the box ends the box and the program.
TEST_F(ErrorBoxTest, ACloseRequestUnderTheBoxEndsIt) {
  display.on_box = [this](const std::string&) {
    display.Push({DisplayEvent::Kind::kCloseRequest, form.WindowId()});
    display.Move(form.WindowId(), 5, 5);
  };
  display.Click(form.WindowId(), 3, 3);
  app.RunPending();
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(order, (std::vector<std::string>{"press", "after the box"}));
}

}  // namespace
}  // namespace platform
