#pragma once
// A set of picture pixels, for the metafile canvas's clipping: bands of rows
// that hold the same spans. Private to platform/graphics.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/draw/rasterizer.h"

namespace platform::metafile {

// How a new region meets the clipping there is, numbered as the files do.
enum class RegionMode : std::uint32_t { kAnd = 1, kOr = 2, kXor = 3, kDiff = 4, kCopy = 5 };

class Region {
 public:
  // The pixels [left, right) x [top, bottom); nothing when empty.
  static Region Box(int left, int top, int right, int bottom);
  // The pixels of the picture (`width` x `height`) the rings cover.
  static Region Fill(std::span<const Ring> rings, FillRule rule, int width, int height, WorkBudget& budget);

  // This region combined with `other` (`other` alone for kCopy); each band
  // made costs the budget its spans.
  Region Combined(const Region& other, RegionMode mode, WorkBudget& budget) const;
  Region Offset(int dx, int dy) const;

  bool Contains(int x, int y) const;
  // The smallest box holding the region; all zero when it is empty.
  struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  Bounds Extent() const;
  // Calls `visit(from, to)` for each run of [x0, x1) in row y that the region
  // holds, left to right.
  template <class Visit>
  void Clip(int y, int x0, int x1, Visit visit) const;
  std::size_t SpanCount() const { return spans_.size(); }

 private:
  struct Band {
    int top, bottom;  // rows [top, bottom)
    std::uint32_t first, count;
  };

  // The band holding row y, or nullptr.
  const Band* BandAt(int y) const;
  void AddBand(int top, int bottom, std::span<const Span> spans);

  std::vector<Band> bands_;  // top to bottom, not overlapping
  std::vector<Span> spans_;
};

template <class Visit>
void Region::Clip(int y, int x0, int x1, Visit visit) const {
  const Band* band = BandAt(y);
  if (!band) return;
  const Span* begin = spans_.data() + band->first;
  const Span* end = begin + band->count;
  const Span* s = std::upper_bound(begin, end, x0, [](int x, const Span& span) { return x < span.x1; });
  for (; s != end && s->x0 < x1; ++s) {
    const int from = std::max(s->x0, x0);
    const int to = std::min(s->x1, x1);
    if (from < to) visit(from, to);
  }
}

}  // namespace platform::metafile
