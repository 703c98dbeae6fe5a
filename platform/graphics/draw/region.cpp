/*
 * Keeps a set of pixels as bands of rows, each band naming its run of x spans in one shared
 * vector. Box, Fill and Combined all build through AddBand, which appends only, so rows must be
 * added from top to bottom. Combined cuts two regions into strips of rows and merges their spans
 * edge by edge. Point lookups go through Clip and BandAt, whose binary search relies on that same
 * order.
 */
#include "platform/graphics/draw/region.h"

#include <climits>

namespace platform::metafile {
namespace {

bool Keeps(RegionMode mode, bool in_this, bool in_other) {
  switch (mode) {
    case RegionMode::kAnd: return in_this && in_other;
    case RegionMode::kOr: return in_this || in_other;
    case RegionMode::kXor: return in_this != in_other;
    case RegionMode::kDiff: return in_this && !in_other;
    case RegionMode::kCopy: return in_other;
  }
  // A value outside the five modes keeps nothing.
  return false;
}

// One row's spans of two regions combined.
void CombineSpans(std::span<const Span> a, std::span<const Span> b, RegionMode mode, std::vector<Span>& out) {
  // Sweeps the edges of both lists from left to right, flipping an in/out flag at each. With a =
  // [0, 10), b = [4, 6) and kDiff, the result is [0, 4) and [6, 10).
  out.clear();
  // Span edges in order: x0 of span k is edge 2k, its x1 edge 2k + 1.
  auto edge = [](std::span<const Span> spans, std::size_t i) {
    // INT_MAX stands for "no more edges", so the list that runs out first never wins the min.
    if (i >= 2 * spans.size()) return INT_MAX;
    return i % 2 == 0 ? spans[i / 2].x0 : spans[i / 2].x1;
  };
  std::size_t i = 0, j = 0;
  bool in_a = false, in_b = false, inside = false;
  int start = 0;
  for (;;) {
    const int x = std::min(edge(a, i), edge(b, j));
    if (x == INT_MAX) break;
    // Takes every edge at x before deciding, so touching spans such as [0, 5) and [5, 9) come out
    // as one.
    for (; edge(a, i) == x; ++i) in_a = !in_a;
    for (; edge(b, j) == x; ++j) in_b = !in_b;
    const bool now = Keeps(mode, in_a, in_b);
    if (now && !inside) start = x;
    if (!now && inside) out.push_back({start, x});
    inside = now;
  }
}

}  // namespace

Region Region::Box(int left, int top, int right, int bottom) {
  Region region;
  if (left < right && top < bottom) {
    const Span span{left, right};
    region.AddBand(top, bottom, std::span(&span, 1));
  }
  return region;
}

Region Region::Fill(std::span<const Ring> rings, FillRule rule, int width, int height, WorkBudget& budget) {
  Region region;
  FillRings(rings, rule, width, height, budget,
            [&](int y, std::span<const Span> spans) { region.AddBand(y, y + 1, spans); });
  return region;
}

// Extends the last band when the new rows follow it directly and hold the same spans. Empty rows
// are not stored and simply leave a gap between bands.
void Region::AddBand(int top, int bottom, std::span<const Span> spans) {
  if (spans.empty()) return;
  if (!bands_.empty()) {
    Band& last = bands_.back();
    const std::span<const Span> previous(spans_.data() + last.first, last.count);
    const bool same = previous.size() == spans.size() &&
                      std::equal(previous.begin(), previous.end(), spans.begin(),
                                 [](const Span& p, const Span& s) { return p.x0 == s.x0 && p.x1 == s.x1; });
    if (same && last.bottom == top) {
      last.bottom = bottom;
      return;
    }
  }
  // Must come before the insert: the old size of spans_ is where this band's spans begin.
  bands_.push_back({top, bottom, static_cast<std::uint32_t>(spans_.size()), static_cast<std::uint32_t>(spans.size())});
  spans_.insert(spans_.end(), spans.begin(), spans.end());
}

const Region::Band* Region::BandAt(int y) const {
  // Finds the first band ending below row y. Its top still needs checking, as y may lie in a gap:
  // with bands [0, 3) and [5, 8), row 4 finds the second and gives nullptr.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int row, const Band& b) { return row < b.bottom; });
  return it != bands_.end() && it->top <= y ? &*it : nullptr;
}

Region Region::Combined(const Region& other, RegionMode mode, WorkBudget& budget) const {
  std::vector<int> rows;
  for (const Region* r : {this, &other}) {
    for (const Band& b : r->bands_) rows.insert(rows.end(), {b.top, b.bottom});
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  Region out;
  std::vector<Span> spans;
  auto spans_at = [](const Region& r, int y) {
    const Band* band = r.BandAt(y);
    return band ? std::span<const Span>(r.spans_.data() + band->first, band->count) : std::span<const Span>();
  };
  // Neither region changes between two neighbouring cuts, so the strip's first row speaks for all
  // of it. Rows [0, 10) and [5, 15) give the strips 0-5, 5-10 and 10-15.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const auto a = spans_at(*this, rows[i]);
    const auto b = spans_at(other, rows[i]);
    // The extra 1 makes strips without spans cost something too.
    budget.Spend(static_cast<std::int64_t>(a.size() + b.size()) + 1);
    CombineSpans(a, b, mode, spans);
    out.AddBand(rows[i], rows[i + 1], spans);
  }
  return out;
}

Region Region::Offset(int dx, int dy) const {
  // Moved again and again, a region stays where its numbers cannot overflow
  // (far outside any picture).
  static constexpr std::int64_t kLimit = 1 << 30;
  auto moved = [](int v, int by) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{v} + by, -kLimit, kLimit));
  };
  Region out = *this;
  for (Band& b : out.bands_) {
    b.top = moved(b.top, dy);
    b.bottom = moved(b.bottom, dy);
  }
  for (Span& s : out.spans_) {
    s.x0 = moved(s.x0, dx);
    s.x1 = moved(s.x1, dx);
  }
  return out;
}

bool Region::Contains(int x, int y) const {
  bool found = false;
  Clip(y, x, x + 1, [&](int, int) { found = true; });
  return found;
}

Region::Bounds Region::Extent() const {
  if (bands_.empty() || spans_.empty()) return {};
  // Starts from real spans, since a start at zero would stretch the box to the origin. Bands are
  // ordered, so only left and right need the scan.
  Bounds b{spans_.front().x0, bands_.front().top, spans_.front().x1, bands_.back().bottom};
  for (const Span& span : spans_) {
    b.left = std::min(b.left, span.x0);
    b.right = std::max(b.right, span.x1);
  }
  return b;
}

}  // namespace platform::metafile
