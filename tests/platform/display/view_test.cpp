// A window shown larger than its content: the window size, the pointer
// mapped back to content pixels (the black border maps outside), and the
// pictures scaled, where repainting only the changed part gives the same
// screen as a whole repaint.
#include "platform/display/view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

std::vector<std::uint32_t> RenderAll(const ViewTransform& view, const std::vector<std::uint32_t>& content) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(view.WindowWidth()) * view.WindowHeight(), 0xDEADBEEF);
  view.Render(content.data(), {0, 0, view.WindowWidth(), view.WindowHeight()}, out.data(), view.WindowWidth());
  return out;
}

// Content whose every pixel differs from its neighbours.
std::vector<std::uint32_t> Pattern(int width, int height, std::uint32_t salt) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint32_t>(i * 2654435761u + salt) & 0xFFFFFF;
  return pixels;
}

TEST(ViewTransform, AWholeScaleGrowsTheWindowAndMapsThePointerBack) {
  for (int scale = 1; scale <= 4; ++scale) {
    SCOPED_TRACE(scale);
    const ViewTransform view = ViewTransform::Scaled(300, 200, scale);
    EXPECT_EQ(view.WindowWidth(), 300 * scale);
    EXPECT_EQ(view.WindowHeight(), 200 * scale);
    EXPECT_TRUE(view.Whole());
    const struct {
      Point window;
      Point content;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{scale - 1, scale - 1}, {0, 0}},  // the last screen pixel of the first content pixel
        {{5 * scale, 7 * scale}, {5, 7}},  // the first of another
        {{5 * scale + scale - 1, 7 * scale}, {5, 7}},
        {{300 * scale - 1, 200 * scale - 1}, {299, 199}},  // the far corner
        {{-1, 300 * scale}, {-1, 300}},                    // a drag beyond the window stays beyond it
    };
    for (const auto& c : cases) {
      const Point got = view.ToContent(c.window);
      EXPECT_EQ(got.x, c.content.x) << c.window.x;
      EXPECT_EQ(got.y, c.content.y) << c.window.y;
    }
    EXPECT_EQ(view.ToWindow({5, 7}).x, 5 * scale);
  }
}

TEST(ViewTransform, FittingKeepsTheShapeCentredAndTheBorderMapsOutside) {
  const struct {
    int content_width, content_height, window_width, window_height;
    Rect area;
    bool whole;
  } cases[] = {
      {400, 300, 800, 600, {0, 0, 800, 600}, true},         // exactly twice
      {200, 100, 800, 600, {0, 100, 800, 400}, true},       // four times, black above and below
      {300, 200, 800, 600, {0, 33, 800, 533}, false},       // the width limits
      {300, 200, 1920, 1080, {150, 0, 1620, 1080}, false},  // the height limits
      {612, 393, 3840, 2160, {238, 0, 3364, 2160}, false},
      {1000, 1000, 800, 600, {100, 0, 600, 600}, false},  // larger than the screen: shrunk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.content_width << "x" << c.content_height << " in " << c.window_width << "x"
                                    << c.window_height);
    const ViewTransform view =
        ViewTransform::Fitted(c.content_width, c.content_height, c.window_width, c.window_height);
    EXPECT_EQ(view.WindowWidth(), c.window_width);
    EXPECT_EQ(view.ContentArea(), c.area);
    EXPECT_EQ(view.Whole(), c.whole);
    const Rect a = c.area;
    const Point first = view.ToContent({a.left, a.top});
    const Point last = view.ToContent({a.right() - 1, a.bottom() - 1});
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(last.x, c.content_width - 1);
    EXPECT_EQ(last.y, c.content_height - 1);
    // Every point on the border is outside the content.
    const Point borders[] = {{a.left - 1, a.top}, {a.right(), a.top}, {a.left, a.top - 1}, {a.left, a.bottom()}};
    const Rect content{0, 0, c.content_width, c.content_height};
    for (const Point& border : borders) {
      const Point p = view.ToContent(border);
      EXPECT_FALSE(content.Contains(p.x, p.y)) << border.x << "," << border.y << " -> " << p.x << "," << p.y;
    }
    // The middle of the screen is the middle of the content.
    const Point middle = view.ToContent({a.left + a.width / 2, a.top + a.height / 2});
    EXPECT_NEAR(middle.x, c.content_width / 2, 1);
    EXPECT_NEAR(middle.y, c.content_height / 2, 1);
  }
}

TEST(ViewTransform, AWholeScaleRepeatsEveryPixel) {
  const std::vector<std::uint32_t> content = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xFF000000 | 0x010203, 0xDDEEFF};
  const ViewTransform view = ViewTransform::Scaled(3, 2, 3);
  const std::vector<std::uint32_t> out = RenderAll(view, content);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 9; ++x) {
      // The top byte means nothing and never reaches the screen.
      EXPECT_EQ(out[static_cast<std::size_t>(y) * 9 + x],
                content[static_cast<std::size_t>(y / 3) * 3 + x / 3] & 0xFFFFFF)
          << x << "," << y;
    }
  }
}

TEST(ViewTransform, AFittedPictureIsSmoothOnBlack) {
  // Black on the left half, white on the right.
  const int width = 30, height = 20;
  std::vector<std::uint32_t> content(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = width / 2; x < width; ++x) content[static_cast<std::size_t>(y) * width + x] = 0xFFFFFF;
  }
  const ViewTransform view = ViewTransform::Fitted(width, height, 100, 100);
  ASSERT_FALSE(view.Whole());
  const std::vector<std::uint32_t> out = RenderAll(view, content);
  const Rect area = view.ContentArea();
  // Grey steps between the halves, never darker to the right.
  const std::uint32_t* row = &out[static_cast<std::size_t>(area.top + area.height / 2) * 100];
  bool grey = false;
  for (int x = area.left + 1; x < area.right(); ++x) {
    EXPECT_GE(row[x] & 0xFF, row[x - 1] & 0xFF) << x;
    const std::uint32_t level = row[x] & 0xFF;
    EXPECT_EQ(row[x], level * 0x010101) << x;  // no colour cast
    grey = grey || (level > 0 && level < 0xFF);
  }
  EXPECT_TRUE(grey);
  EXPECT_EQ(row[area.right() - 1], 0xFFFFFFu);
  // The border is black.
  EXPECT_EQ(out[static_cast<std::size_t>(area.top - 1) * 100 + 50], 0u);
  EXPECT_EQ(out[static_cast<std::size_t>(area.bottom()) * 100 + 50], 0u);
}

// A repaint of only the window pixels a change reaches leaves the screen as a
// whole repaint would.
TEST(ViewTransform, RepaintingWhatAChangeReachesMatchesAWholeRepaint) {
  const int width = 37, height = 23;
  const ViewTransform views[] = {ViewTransform::Scaled(width, height, 3), ViewTransform::Fitted(width, height, 160, 90),
                                 ViewTransform::Fitted(width, height, 50, 200),
                                 ViewTransform::Fitted(width, height, 25, 15)};
  const Rect changes[] = {{0, 0, 1, 1}, {10, 5, 4, 3}, {36, 22, 1, 1}, {0, 0, width, height}};
  for (const ViewTransform& view : views) {
    for (const Rect& change : changes) {
      SCOPED_TRACE(testing::Message() << view.WindowWidth() << "x" << view.WindowHeight() << " change at "
                                      << change.left << "," << change.top);
      const std::vector<std::uint32_t> before = Pattern(width, height, 1);
      std::vector<std::uint32_t> after = before;
      const std::vector<std::uint32_t> other = Pattern(width, height, 99);
      for (int y = change.top; y < change.bottom(); ++y) {
        for (int x = change.left; x < change.right(); ++x) {
          after[static_cast<std::size_t>(y) * width + x] = other[static_cast<std::size_t>(y) * width + x];
        }
      }
      std::vector<std::uint32_t> screen = RenderAll(view, before);
      const Rect reach = view.WindowRectOf(change);
      view.Render(after.data(), reach, &screen[static_cast<std::size_t>(reach.top) * view.WindowWidth() + reach.left],
                  view.WindowWidth());
      EXPECT_EQ(screen, RenderAll(view, after));
    }
  }
}

}  // namespace
}  // namespace platform
