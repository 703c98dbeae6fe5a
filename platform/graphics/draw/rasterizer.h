#pragma once
// The metafile decoders' software rasteriser: exact, unsmoothed scanline fill
// of polygons and one-pixel lines in device pixels. Private to
// platform/graphics.
//
// Device coordinates put pixel (x, y)'s centre on the integer point (x, y); a
// pixel is filled when its centre lies inside the shape, with points on a left
// or top edge counted in and on a right or bottom edge counted out, so a
// rectangle from (l, t) to (r, b) fills columns l..r-1 and rows t..b-1.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry/geometry.h"

namespace platform::metafile {

using Point = PointF;
using Ring = std::vector<Point>;

enum class FillRule { kEvenOdd, kNonZero };

// Pixels [x0, x1) of one row.
struct Span {
  int x0 = 0;
  int x1 = 0;
};

// Bounds the whole drawing of one picture, so a small hostile file cannot keep
// the decoder busy for ages: every scanline step, edge visit and painted pixel
// costs one unit.
class WorkBudget {
 public:
  WorkBudget(std::string format, std::int64_t units) : format_(std::move(format)), left_(units) {}
  void Spend(std::int64_t units);

 private:
  std::string format_;
  std::int64_t left_;
};

// Calls `row(y, spans)` for every row in [0, height) that the rings cover,
// with sorted, disjoint spans inside [0, width). Coordinates far outside the
// picture are clipped first; non-finite points drop their ring.
void FillRings(std::span<const Ring> rings, FillRule rule, int width, int height, WorkBudget& budget,
               const std::function<void(int y, std::span<const Span> spans)>& row);

// The same shapes smoothed: calls `row(y, x0, coverage)` for the rows the
// rings touch, with the share of each pixel from x0 on that they cover (0 to
// 1), found on four lines across the pixel and exactly along each.
void FillRingsSmooth(std::span<const Ring> rings, FillRule rule, int width, int height, WorkBudget& budget,
                     const std::function<void(int y, int x0, std::span<const float> coverage)>& row);

// The pixels of a one-pixel line from `from` to `to` (rounded to the nearest
// pixel), the last pixel left out as a line-to draws it; `pixel` is called
// only inside [0, width) x [0, height).
void TraceLine(Point from, Point to, int width, int height, WorkBudget& budget,
               const std::function<void(int x, int y)>& pixel);

}  // namespace platform::metafile
