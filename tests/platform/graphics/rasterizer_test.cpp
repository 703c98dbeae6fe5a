/*
 * Checks which pixels the ring filler and the line tracer paint on a small square grid. Fills are
 * counted per pixel rather than just marked, so both gaps and double painting show. The drawing
 * calls take a WorkBudget, which ends excessive work with a PictureError; the tests also cover
 * huge and NaN coordinates.
 */
#include "platform/graphics/draw/rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/errors.h"

namespace platform::metafile {
namespace {

constexpr int kSize = 24;

// How often each pixel of a 24 x 24 grid was painted.
struct Hits {
  std::vector<int> count = std::vector<int>(kSize * kSize, 0);
  int& At(int x, int y) { return count[y * kSize + x]; }
};

// Spans are half-open: x0 is painted and x1 is not. Hits add up over calls, so several shapes can
// be laid on one grid.
void FillInto(Hits& hits, std::vector<Ring> rings, FillRule rule, WorkBudget& budget) {
  FillRings(rings, rule, kSize, kSize, budget, [&](int y, std::span<const Span> spans) {
    for (const Span& s : spans)
      for (int x = s.x0; x < s.x1; ++x) ++hits.At(x, y);
  });
}

// Shapes that share an edge neither overlap nor leave a seam, whatever the
// slope: the rule that puts a pixel on exactly one side of an edge.
TEST(Rasterizer, ShapesSharingEdgesTileWithoutSeams) {
  WorkBudget budget("TEST", 1 << 20);
  Hits hits;
  const Point a{2.25, 3}, b{21, 1.5}, c{20.5, 22}, d{1, 19.75}, centre{11.3, 12.6};
  const std::pair<Point, Point> sides[] = {{a, b}, {b, c}, {c, d}, {d, a}};
  // Each triangle joins one side of the quadrilateral to the common centre, so together the four
  // must paint exactly what the whole does: a seam would give 0 against 1, an overlap 2 against 1.
  for (auto [p, q] : sides) FillInto(hits, {{p, q, centre}}, FillRule::kEvenOdd, budget);
  Hits whole;
  FillInto(whole, {{a, b, c, d}}, FillRule::kEvenOdd, budget);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(hits.At(x, y), whole.At(x, y)) << x << ", " << y;
  // The comparison alone would also hold if nothing had been painted.
  EXPECT_EQ(whole.At(11, 12), 1);
  EXPECT_EQ(whole.At(0, 0), 0);
}

TEST(Rasterizer, PixelCentresOnLeftAndTopEdgesCountIn) {
  WorkBudget budget("TEST", 1 << 20);
  Hits hits;
  FillInto(hits, {{{4, 4}, {8, 4}, {8, 8}, {4, 8}}}, FillRule::kNonZero, budget);
  EXPECT_EQ(hits.At(4, 4), 1);
  EXPECT_EQ(hits.At(7, 7), 1);
  EXPECT_EQ(hits.At(8, 7), 0);
  EXPECT_EQ(hits.At(7, 8), 0);
  EXPECT_EQ(hits.At(3, 4), 0);
}

TEST(Rasterizer, FillRulesDifferOnlyWhereWoundTwice) {
  // Both rings run the same way round, so the inner area has winding number 2: even-odd leaves it
  // out and non-zero fills it. Reversing one ring would give 0 there, and the rules would agree.
  const std::vector<Ring> twice = {{{2, 2}, {20, 2}, {20, 20}, {2, 20}}, {{6, 6}, {16, 6}, {16, 16}, {6, 16}}};
  WorkBudget budget("TEST", 1 << 20);
  Hits even_odd, non_zero;
  FillInto(even_odd, twice, FillRule::kEvenOdd, budget);
  FillInto(non_zero, twice, FillRule::kNonZero, budget);
  EXPECT_EQ(even_odd.At(10, 10), 0);
  EXPECT_EQ(non_zero.At(10, 10), 1);
  EXPECT_EQ(even_odd.At(3, 3), 1);
  EXPECT_EQ(non_zero.At(3, 3), 1);
}

TEST(Rasterizer, FarAwayAndBrokenCoordinatesAreHarmless) {
  WorkBudget budget("TEST", 4000);  // about the picture's area: no room for a walk to 1e12
  Hits hits;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The huge triangle covers the whole grid. The pixels checked lie well away from the finite
  // points of the NaN ring, so they must be painted once.
  FillInto(hits, {{{-1e12, -1e12}, {1e12, -1e12}, {0, 1e12}}, {{1, 1}, {nan, 5}, {5, 5}}}, FillRule::kEvenOdd, budget);
  EXPECT_EQ(hits.At(12, 12), 1);
  EXPECT_EQ(hits.At(0, 23), 1);
  int drawn = 0;
  TraceLine({-1e12, 5}, {1e12, 5}, kSize, kSize, budget, [&](int x, int y) {
    EXPECT_EQ(y, 5);
    EXPECT_TRUE(x >= 0 && x < kSize);
    ++drawn;
  });
  EXPECT_EQ(drawn, kSize);
}

TEST(Rasterizer, LinesLeaveOutTheirLastPixel) {
  WorkBudget budget("TEST", 1 << 20);
  std::vector<std::pair<int, int>> pixels;
  // Four steps along x from 2 to 6 give four pixels. Leaving out (6, 4) lets a following line
  // start there without painting the joint twice.
  TraceLine({2, 2}, {6, 4}, kSize, kSize, budget, [&](int x, int y) { pixels.emplace_back(x, y); });
  ASSERT_EQ(pixels.size(), 4u);
  EXPECT_EQ(pixels.front(), std::make_pair(2, 2));
  EXPECT_NE(pixels.back(), std::make_pair(6, 4));
}

TEST(Rasterizer, RunningOutOfWorkRaisesInvalidGraphic) {
  WorkBudget budget("WMF", 100);
  Hits hits;
  try {
    // The square covers 24 x 24 = 576 pixels against an allowance of 100. The budget's name
    // becomes the prefix of the message.
    FillInto(hits, {{{0, 0}, {24, 0}, {24, 24}, {0, 24}}}, FillRule::kEvenOdd, budget);
    FAIL() << "no error";
  } catch (const PictureError& e) {
    EXPECT_STREQ(e.what(), "WMF: too much drawing for the picture size");
  }
}

}  // namespace
}  // namespace platform::metafile
