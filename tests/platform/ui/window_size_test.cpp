// A form's size as a skin asks for it: each side within what a window system
// shows, the area within a picture's, the width kept and the height shrunk
// when the area is too large.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/memory/memory_display.h"
#include "platform/graphics/picture/picture.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

struct SizeCase {
  const char* what;
  int width, height;  // as asked, width first
  int expected_width, expected_height;
};

TEST(FormSize, SidesAndAreaAreBoundedWhateverTheOrder) {
  const SizeCase cases[] = {
      {"ordinary", 640, 480, 640, 480},
      {"each side clamped", 0, -5, 1, 1},
      {"tall and narrow fits", 100, 16384, 100, 16384},
      {"largest area, exact", 16384, 4096, 16384, 4096},
      {"area too large: height shrinks", 40836, 61612, 16384, 4096},
      {"area too large, odd width", 10000, 10000, 10000, 6710},
  };
  MemoryDisplay display;
  EventLoop app(display);
  for (const SizeCase& c : cases) {
    Window width_first(app, "a", 10, 10);
    width_first.SetWidth(c.width);
    width_first.SetHeight(c.height);
    Window height_first(app, "b", 10, 10);
    height_first.SetHeight(c.height);
    height_first.SetWidth(c.width);
    Window constructed(app, "c", c.width, c.height);
    for (const Window* form : {&width_first, &height_first, &constructed}) {
      EXPECT_EQ(form->Width(), c.expected_width) << c.what << " (" << form->Name() << ")";
      EXPECT_EQ(form->Height(), c.expected_height) << c.what << " (" << form->Name() << ")";
      EXPECT_LE(std::int64_t{form->Width()} * form->Height(), kMaxPicturePixels) << c.what;
    }
  }
}

// The window and its frame cover no more than the screen shows: a window
// larger than the screen keeps its top-left corner on it.
TEST(FormPlace, CentredOnTheScreenWithTheTopLeftCornerAlwaysOnIt) {
  const struct {
    const char* what;
    int width, height;
    int left, top;
  } cases[] = {
      {"smaller: centred", 300, 200, 100 + 250, 50 + 200},
      {"larger both ways: at the corner", 1000, 700, 100, 50},
      {"wider only", 1000, 100, 100, 50 + 250},
      {"taller only", 200, 900, 100 + 300, 50},
  };
  MemoryDisplay display({100, 50, 800, 600});
  EventLoop app(display);
  for (const auto& c : cases) {
    Window form(app, "form", c.width, c.height);
    form.Show();
    app.RunPending();
    const Rect bounds = display.StateOf(form.WindowId())->bounds;
    EXPECT_EQ(bounds.left, c.left) << c.what;
    EXPECT_EQ(bounds.top, c.top) << c.what;
    EXPECT_EQ(bounds.width, std::min(c.width, 800)) << c.what;
    EXPECT_EQ(bounds.height, std::min(c.height, 600)) << c.what;
    EXPECT_EQ(display.StateOf(form.WindowId())->frame.size(), static_cast<std::size_t>(bounds.width) * bounds.height)
        << c.what;
    EXPECT_EQ(form.Width(), c.width) << c.what;
  }
}

// The largest window a skin can ask for costs the screen's frame only, and
// grows with the skin's size up to the screen.
TEST(FormPlace, TheLargestWindowCostsTheScreensFrame) {
  MemoryDisplay display({0, 0, 800, 600});
  EventLoop app(display);
  Window form(app, "form", 40836, 61612);
  form.Show();
  app.RunPending();
  EXPECT_EQ(form.Width(), 16384);
  EXPECT_EQ(form.Frame().size(), 800u * 600u);
  form.SetWidth(300);
  form.SetHeight(200);
  app.RunPending();
  EXPECT_EQ(form.Frame().size(), 300u * 200u);
  EXPECT_EQ(display.StateOf(form.WindowId())->bounds.width, 300);
}

}  // namespace
}  // namespace platform
