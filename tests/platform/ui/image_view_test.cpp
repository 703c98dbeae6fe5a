// The drawing rules of the image component: surfaces that keep their first
// size, masks that keep what was drawn before, the bottom-left colour left
// out of transparent images, stretching and automatic sizing.
#include "platform/ui/image_view.h"

#include <gtest/gtest.h>

#include "platform/display/memory/memory_display.h"
#include "platform/errors.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kClear = 0;

Picture Solid(int w, int h, std::uint32_t colour) { return AllocatePicture(w, h, colour); }

class ImageTest : public ::testing::Test {
 protected:
  ImageTest() : app(display), form(app, "form", 40, 30) {
    form.SetColor(0x123456);
    image = form.AddImage("image");
    image->SetBounds({5, 5, 10, 10});
  }
  std::optional<std::uint32_t> At(int x, int y) { return image->PixelAt(x, y); }
  void Draw(const Picture& p) {
    image->SetHeight(p.height);
    image->SetWidth(p.width);
    image->DrawOnSurface(p);
  }

  MemoryDisplay display;
  EventLoop app;
  Window form;
  ImageView* image;
};

TEST_F(ImageTest, SurfaceKeepsItsFirstSize) {
  Draw(Solid(4, 4, kRed));
  Draw(Solid(8, 6, kBlue));  // larger: only the first picture's size shows
  EXPECT_EQ(image->Width(), 8);
  EXPECT_EQ(At(5 + 3, 5 + 3), 0x0000FFu);
  EXPECT_EQ(At(5 + 5, 5 + 1), std::nullopt);
  Draw(Solid(2, 2, kGreen));  // smaller: the rest of the surface stays, cut to the new bounds
  EXPECT_EQ(At(5 + 1, 5 + 1), 0x00FF00u);
  EXPECT_EQ(At(5 + 3, 5 + 1), std::nullopt);  // outside the image's bounds now
  Draw(Solid(4, 4, kGreen));
  EXPECT_EQ(At(5 + 3, 5 + 1), 0x00FF00u);
}

TEST_F(ImageTest, MaskedPixelsKeepWhatWasDrawnBefore) {
  Draw(Solid(3, 3, kRed));
  Picture masked = Solid(3, 3, kBlue);
  masked.has_mask = true;
  masked.At(1, 1) = kClear;
  Draw(masked);
  EXPECT_EQ(At(6, 6), 0xFF0000u);
  EXPECT_EQ(At(5, 5), 0x0000FFu);
}

TEST_F(ImageTest, TransparentImageLeavesOutTheSurfacesBottomLeftColour) {
  image->SetTransparent(true);
  Picture p = Solid(3, 3, kRed);
  p.At(0, 2) = kGreen;
  p.At(2, 0) = kGreen;  // the same colour elsewhere is left out too
  Draw(p);
  EXPECT_EQ(At(5, 7), std::nullopt);
  EXPECT_EQ(At(7, 5), std::nullopt);
  EXPECT_EQ(At(6, 6), 0xFF0000u);
  form.Show();
  app.RunPending();
  EXPECT_EQ(display.PixelAt(form.WindowId(), 7, 5), 0x123456u);  // the form's colour shows through
  EXPECT_EQ(display.PixelAt(form.WindowId(), 6, 6), 0xFF0000u);
}

TEST_F(ImageTest, FirstMaskedDrawingLandsOnAWhiteSurface) {
  Picture masked = Solid(2, 2, kBlue);
  masked.has_mask = true;
  masked.At(0, 1) = kClear;
  Draw(masked);
  EXPECT_EQ(At(5, 6), 0xFFFFFFu);
  image->SetTransparent(true);  // and white is then the key
  EXPECT_EQ(At(5, 6), std::nullopt);
}

TEST_F(ImageTest, AssignedPicturesUseTheirOwnMaskOrTheKeyColour) {
  image->SetTransparent(true);
  image->SetAutoSize(true);
  Picture keyed = Solid(4, 3, kRed);
  keyed.At(0, 2) = kGreen;
  image->SetPicture(std::make_shared<const Picture>(keyed));
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->Height(), 3);
  EXPECT_EQ(At(5, 7), std::nullopt);
  Picture masked = Solid(2, 2, kGreen);
  masked.has_mask = true;
  masked.At(1, 0) = kClear;
  image->SetPicture(std::make_shared<const Picture>(masked));
  EXPECT_EQ(At(5, 6), 0x00FF00u);  // bottom-left is no key for a masked picture
  EXPECT_EQ(At(6, 5), std::nullopt);
  image->SetPicture(nullptr);  // an empty picture keeps the size
  EXPECT_EQ(image->Width(), 2);
  EXPECT_EQ(At(5, 6), std::nullopt);
}

TEST_F(ImageTest, StretchedPictureFillsTheBounds) {
  image->SetStretch(true);
  Picture p = Solid(2, 1, kRed);
  p.At(1, 0) = kBlue;
  image->SetPicture(std::make_shared<const Picture>(p));
  EXPECT_EQ(At(5, 14), 0xFF0000u);
  EXPECT_EQ(At(14, 5), 0x0000FFu);
  image->SetFillsWindow(true);
  EXPECT_EQ(image->Width(), 40);
  form.SetWidth(50);
  EXPECT_EQ(image->Width(), 50);
  EXPECT_EQ(At(49, 29), 0x0000FFu);
}

// A stretched picture is sampled as it is painted: the window shows, pixel
// for pixel, what the image says it shows, whether the picture grows or
// shrinks, leaves out a key colour or a mask, or starts left of the window.
TEST_F(ImageTest, AStretchedPictureIsPaintedAsItsPixelsRead) {
  const struct {
    const char* what;
    int width, height;  // the picture's
    Rect bounds;
    bool transparent, masked;
  } cases[] = {
      {"grown", 3, 2, {5, 5, 10, 10}, false, false},
      {"shrunk", 25, 17, {5, 5, 10, 10}, false, false},
      {"one way each", 25, 4, {5, 5, 10, 10}, false, false},
      {"key colour left out", 3, 5, {5, 5, 10, 10}, true, false},
      {"masked", 7, 3, {5, 5, 10, 10}, false, true},
      {"left of the window", 4, 4, {-3, 5, 10, 10}, false, false},
  };
  form.Show();
  for (const auto& c : cases) {
    Picture p = AllocatePicture(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) p.At(x, y) = 0xFF000000u | static_cast<std::uint32_t>((x * 40) << 8 | y * 50);
    }
    p.At(0, c.height - 1) = kGreen;  // the key colour
    p.At(1, 0) = kGreen;
    if (c.masked) {
      p.has_mask = true;
      p.At(c.width - 1, 0) = kClear;
    }
    image->SetStretch(true);
    image->SetTransparent(c.transparent);
    image->SetBounds(c.bounds);
    image->SetPicture(std::make_shared<const Picture>(p));
    form.InvalidateAll();
    app.RunPending();
    int shown = 0;
    for (int y = 0; y < form.Height(); ++y) {
      for (int x = 0; x < form.Width(); ++x) {
        const auto pixel = At(x, y);
        if (pixel) ++shown;
        ASSERT_EQ(form.FramePixel(x, y), pixel.value_or(0x123456u)) << c.what << " at " << x << ", " << y;
      }
    }
    EXPECT_GT(shown, 0) << c.what;
    if (c.transparent) {
      EXPECT_EQ(At(5, 14), std::nullopt) << c.what;
    }
    if (c.masked) {
      EXPECT_EQ(At(14, 5), std::nullopt) << c.what;
    }
  }
}

TEST(Timer, EnablingAgainKeepsThePeriodAndTicksComeDue) {
  MemoryDisplay display;
  EventLoop app(display);
  int ticks = 0;
  Timer timer(app, [&] { ++ticks; });
  timer.SetInterval(300);
  timer.SetEnabled(true);
  display.Advance(200);
  timer.SetEnabled(true);
  display.Advance(100);
  app.RunPending();
  EXPECT_EQ(ticks, 1);
  display.Advance(299);
  app.RunPending();
  EXPECT_EQ(ticks, 1);
  display.Advance(1);
  app.RunPending();
  EXPECT_EQ(ticks, 2);
  timer.SetEnabled(false);
  display.Advance(1000);
  app.RunPending();
  EXPECT_EQ(ticks, 2);
}

TEST(Application, ErrorsInHandlersAreShownAndTheLoopGoesOn) {
  MemoryDisplay display;
  EventLoop app(display);
  Window form(app, "form", 20, 20);
  ImageView* image = form.AddImage("button");
  image->SetBounds({0, 0, 20, 20});
  int clicks = 0;
  const Subscription clicked = image->Clicked().Subscribe([&] {
    ++clicks;
    throw ConvertError("'x' is not a valid integer value");
  });
  form.Show();
  display.Click(form.WindowId(), 3, 3);
  display.Click(form.WindowId(), 3, 3);
  app.RunPending();
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(display.Boxes().size(), 2u);
  EXPECT_EQ(display.Boxes()[0], "'x' is not a valid integer value");
}

TEST(Application, ClickNeedsPressAndReleaseOnTheSameImageAndNoDoubleClick) {
  MemoryDisplay display;
  EventLoop app(display);
  Window form(app, "form", 20, 20);
  ImageView* a = form.AddImage("a");
  a->SetBounds({0, 0, 10, 20});
  ImageView* b = form.AddImage("b");
  b->SetBounds({10, 0, 10, 20});
  std::vector<std::string> events;
  std::vector<Subscription> heard;
  for (ImageView* image : {a, b}) {
    heard.push_back(image->Clicked().Subscribe([&, image] { events.push_back("click " + image->Name()); }));
    heard.push_back(
        image->Released().Subscribe([&, image](MouseButton, int, int) { events.push_back("up " + image->Name()); }));
  }
  form.Show();
  using K = DisplayEvent::Kind;
  const int id = form.WindowId();
  display.Push({K::kMouseDown, id, MouseButton::kLeft, 2, 2, false});
  display.Push({K::kMouseUp, id, MouseButton::kLeft, 15, 2, false});  // released on b: a keeps the mouse
  display.Push({K::kMouseDown, id, MouseButton::kLeft, 2, 2, false});
  display.Push({K::kMouseUp, id, MouseButton::kLeft, 2, 2, false});
  display.Push({K::kMouseDown, id, MouseButton::kLeft, 2, 2, true});  // second press of a double click
  display.Push({K::kMouseUp, id, MouseButton::kLeft, 2, 2, false});
  display.Push({K::kMouseDown, id, MouseButton::kRight, 2, 2, false});
  display.Push({K::kMouseUp, id, MouseButton::kRight, 2, 2, false});
  app.RunPending();
  const std::vector<std::string> expected = {"up a", "click a", "up a", "up a", "up a"};
  EXPECT_EQ(events, expected);
}

// The window system may call a press the second of a double click although
// it lands on another image than the first: both clicks count then.
TEST(Application, ADoubleClickIsOneClickOnlyOnTheImageThatGotBothPresses) {
  MemoryDisplay display;
  EventLoop app(display);
  Window form(app, "form", 20, 20);
  ImageView* a = form.AddImage("a");
  a->SetBounds({0, 0, 10, 20});
  ImageView* b = form.AddImage("b");
  b->SetBounds({10, 0, 10, 20});
  std::vector<std::string> clicks;
  std::vector<Subscription> heard;
  for (ImageView* image : {a, b}) {
    heard.push_back(image->Clicked().Subscribe([&, image] { clicks.push_back(image->Name()); }));
  }
  form.Show();
  using K = DisplayEvent::Kind;
  const int id = form.WindowId();
  const auto press_and_release = [&](int x, bool second_of_double) {
    display.Push({K::kMouseDown, id, MouseButton::kLeft, x, 2, second_of_double});
    display.Push({K::kMouseUp, id, MouseButton::kLeft, x, 2, false});
  };
  press_and_release(8, false);
  press_and_release(11, true);  // on b, 3 pixels from the press on a
  press_and_release(12, true);  // on b again: b's double click
  press_and_release(3, false);
  display.Push({K::kMouseDown, id, MouseButton::kRight, 13, 2, false});  // other buttons leave the pair alone
  display.Push({K::kMouseUp, id, MouseButton::kRight, 13, 2, false});
  press_and_release(4, true);  // a's double click
  app.RunPending();
  const std::vector<std::string> expected = {"a", "b", "a"};
  EXPECT_EQ(clicks, expected);
}

}  // namespace
}  // namespace platform
