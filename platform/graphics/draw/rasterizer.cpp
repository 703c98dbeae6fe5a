/*
 * Turns rings of points into rows of pixels, and lines into single pixels. Both fills start alike:
 * EdgesOf clips each ring and makes downward edges on a fixed grid, SortedRows orders them by
 * first row, and a sweep down the picture keeps a list of the edges that reach the current row.
 * FillRings tests pixel centres and reports spans, while FillRingsSmooth widens the edges' row
 * ranges and adds up partial coverage. TraceLine shares only the work budget, which all three
 * charge as they go and which stops the drawing by throwing.
 */
#include "platform/graphics/draw/rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/errors.h"

namespace platform::metafile {
namespace {

// Edges are stepped in sixteenths of a pixel: fine enough for curves, and
// integer arithmetic decides which side of an edge a pixel centre lies on
// exactly, so shapes that meet do not leave or overlap seams.
constexpr std::int64_t kSub = 16;

// Geometry is clipped to the picture widened by this margin, so a clipped
// edge can never border a pixel inside the picture.
constexpr double kMargin = 2;

// Plain division rounds towards zero, which would shift results for negative coordinates. With b
// positive, FloorDiv(-1, 16) is -1 and CeilDiv(-1, 16) is 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

bool Finite(const Ring& ring) {
  return std::all_of(ring.begin(), ring.end(), [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// One side of the clip box, for Sutherland-Hodgman clipping.
struct ClipSide {
  bool vertical;  // compares x (else y)
  double limit;
  bool keep_above;

  bool Inside(const Point& p) const {
    const double v = vertical ? p.x : p.y;
    return keep_above ? v >= limit : v <= limit;
  }
  Point Cross(const Point& a, const Point& b) const {
    // Only called for points on opposite sides of the limit, so the two coordinates differ and the
    // divisor is not zero.
    const double t = vertical ? (limit - a.x) / (b.x - a.x) : (limit - a.y) / (b.y - a.y);
    Point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    (vertical ? p.x : p.y) = limit;
    return p;
  }
};

// Each side clips what the previous side left, treating the last point as joined to the first. A
// point inside is kept, and an edge that changes sides adds its crossing, so a ring cut by the box
// runs along the border instead of being left open.
Ring ClipRing(const Ring& ring, double right, double bottom) {
  const ClipSide sides[] = {
      {true, -kMargin, true}, {true, right, false}, {false, -kMargin, true}, {false, bottom, false}};
  Ring current = ring;
  Ring next;
  for (const ClipSide& side : sides) {
    next.clear();
    for (std::size_t i = 0; i < current.size(); ++i) {
      const Point& a = current[i];
      const Point& b = current[(i + 1) % current.size()];
      const bool a_in = side.Inside(a);
      const bool b_in = side.Inside(b);
      if (a_in) next.push_back(a);
      if (a_in != b_in) next.push_back(side.Cross(a, b));
    }
    current.swap(next);
    if (current.empty()) break;
  }
  return current;
}

struct Edge {
  // In sixteenths of a pixel, with (x0, y0) the upper end. The edge is at x0 + (row * 16 - y0) *
  // dx / dy on a row; CrossingPixel puts this over one denominator, so only the final division
  // rounds.
  std::int64_t x0, y0, dx, dy;  // dy > 0
  int winding;
  std::int64_t first_row, last_row;  // the rows whose samples it crosses

  // The first pixel whose centre lies at or right of the edge on `row`.
  std::int64_t CrossingPixel(std::int64_t row) const { return CeilDiv(x0 * dy + (row * kSub - y0) * dx, kSub * dy); }
};

void AddEdges(const Ring& ring, std::vector<Edge>& edges) {
  if (ring.empty()) return;
  auto fixed = [](const Point& p) { return std::pair{std::llround(p.x * kSub), std::llround(p.y * kSub)}; };
  // Starting from the last point adds the closing edge, so a ring need not repeat its first point.
  auto [x_from, y_from] = fixed(ring.back());
  for (const Point& p : ring) {
    const auto [x_to, y_to] = fixed(p);
    // A horizontal edge crosses no sample line; the edges at its two ends settle the rows.
    if (y_from != y_to) {
      const bool down = y_from < y_to;
      // An upward edge is stored top to bottom like the others, and only winding remembers its
      // direction.
      Edge edge{down ? x_from : x_to,
                down ? y_from : y_to,
                down ? x_to - x_from : x_from - x_to,
                down ? y_to - y_from : y_from - y_to,
                down ? 1 : -1,
                0,
                0};
      // The top end counts in and the bottom end out, so edges that meet at a vertex do not both
      // claim its row. From y0 = 16 to a bottom of 48 gives rows 1 and 2; from 17 to 30 gives
      // first 2 and last 1, an empty range that SortedRows drops.
      edge.first_row = CeilDiv(edge.y0, kSub);
      edge.last_row = CeilDiv(edge.y0 + edge.dy, kSub) - 1;
      edges.push_back(edge);
    }
    x_from = x_to;
    y_from = y_to;
  }
}

bool Within(const Ring& ring, double right, double bottom) {
  return std::all_of(ring.begin(), ring.end(), [&](const Point& p) {
    return p.x >= -kMargin && p.x <= right && p.y >= -kMargin && p.y <= bottom;
  });
}

std::vector<Edge> EdgesOf(std::span<const Ring> rings, int width, int height, WorkBudget& budget) {
  std::size_t points = 0;
  for (const Ring& ring : rings) points += ring.size();
  // Charged before the edge list is reserved, and for rings that are skipped below as well.
  budget.Spend(static_cast<std::int64_t>(points));
  std::vector<Edge> edges;
  edges.reserve(points);
  // For a width of 10 the last pixel centre is at 9 and the limit is 11.
  const double right = width - 1 + kMargin, bottom = height - 1 + kMargin;
  for (const Ring& ring : rings) {
    if (ring.size() < 3 || !Finite(ring)) continue;
    // Most rings lie inside the picture: no copy to clip them.
    if (Within(ring, right, bottom)) AddEdges(ring, edges);
    else AddEdges(ClipRing(ring, right, bottom), edges);
  }
  return edges;
}

// The smooth fill samples each row at these heights (in sixteenths of a
// pixel from its centre), across the whole pixel.
constexpr std::int64_t kSubRows[] = {-6, -2, 2, 6};

void RowSpans(std::vector<std::pair<std::int64_t, int>>& crossings, FillRule rule, int width,
              std::vector<Span>& spans) {
  std::sort(crossings.begin(), crossings.end());
  spans.clear();
  // Cuts a span to the picture and drops it when nothing is left, as when two edges cross at the
  // same pixel.
  auto emit = [&](std::int64_t x0, std::int64_t x1) {
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, width);
    if (x0 < x1) spans.push_back({static_cast<int>(x0), static_cast<int>(x1)});
  };
  if (rule == FillRule::kEvenOdd) {
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) emit(crossings[i].first, crossings[i + 1].first);
    return;
  }
  // A span runs from where the winding leaves zero to where it returns. Crossings at 2, 5, 7 and 9
  // with directions +1, +1, -1, -1 give one span [2, 9); the even-odd rule gives [2, 5) and [7,
  // 9).
  int winding = 0;
  std::int64_t start = 0;
  for (const auto& [x, direction] : crossings) {
    const int before = winding;
    winding += direction;
    if (before == 0 && winding != 0) start = x;
    if (before != 0 && winding == 0) emit(start, x);
  }
}

// The rows the edges cross inside the picture, the edges that cross none
// dropped and the rest sorted by their first row; nothing when none is left.
struct RowRange {
  std::int64_t begin, end;
};
std::optional<RowRange> SortedRows(std::vector<Edge>& edges, int height) {
  std::erase_if(edges, [](const Edge& e) { return e.first_row > e.last_row; });
  if (edges.empty()) return std::nullopt;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first_row < b.first_row; });
  std::int64_t last = 0;
  for (const Edge& e : edges) last = std::max(last, e.last_row);
  // For a shape wholly below the picture begin exceeds end, and the sweeps run no rows.
  return RowRange{std::max<std::int64_t>(0, edges.front().first_row), std::min<std::int64_t>(height - 1, last)};
}

}  // namespace

void WorkBudget::Spend(std::int64_t units) {
  // Spending exactly what is left is allowed. After a throw the balance stays negative, so further
  // charges throw too.
  left_ -= units;
  if (left_ < 0) throw PictureError(format_ + ": too much drawing for the picture size");
}

void FillRings(std::span<const Ring> rings, FillRule rule, int width, int height, WorkBudget& budget,
               const std::function<void(int y, std::span<const Span> spans)>& row) {
  std::vector<Edge> edges = EdgesOf(rings, width, height, budget);
  const std::optional<RowRange> rows = SortedRows(edges, height);
  if (!rows) return;
  const auto [begin, end] = *rows;

  // Points into edges, which must not grow or be reordered during the sweep.
  std::vector<const Edge*> active;
  std::vector<std::pair<std::int64_t, int>> crossings;
  std::vector<Span> spans;
  std::size_t next = 0;
  for (std::int64_t y = begin; y <= end; ++y) {
    while (next < edges.size() && edges[next].first_row <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->last_row < y; });
    budget.Spend(static_cast<std::int64_t>(active.size()) + 1);
    crossings.clear();
    for (const Edge* e : active) crossings.emplace_back(e->CrossingPixel(y), e->winding);
    RowSpans(crossings, rule, width, spans);
    if (spans.empty()) continue;
    for (const Span& s : spans) budget.Spend(s.x1 - s.x0);
    row(static_cast<int>(y), spans);
  }
}

void FillRingsSmooth(std::span<const Ring> rings, FillRule rule, int width, int height, WorkBudget& budget,
                     const std::function<void(int y, int x0, std::span<const float> coverage)>& row) {
  std::vector<Edge> edges = EdgesOf(rings, width, height, budget);
  // EdgesOf set the rows for sampling at pixel centres; here a row counts if any of its four lines
  // meets the edge. An edge from 6 to 10 misses every centre, but the line at +6 in row 0 crosses
  // it, so both its first and last row become 0.
  for (Edge& e : edges) {
    const std::int64_t bottom = e.y0 + e.dy;
    e.first_row = CeilDiv(e.y0 - kSubRows[3], kSub);
    e.last_row = FloorDiv(bottom - kSubRows[0] - 1, kSub);
  }
  const std::optional<RowRange> rows = SortedRows(edges, height);
  if (!rows) return;
  const auto [begin, end] = *rows;

  // Coverage of each pixel of the row, the wholly covered runs kept as
  // steps (`whole`) so a wide span costs two entries.
  std::vector<double> part(static_cast<std::size_t>(width) + 2), whole(static_cast<std::size_t>(width) + 2);
  std::vector<float> coverage;
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  const double weight = 1.0 / std::size(kSubRows);
  std::size_t next = 0;
  for (std::int64_t y = begin; y <= end; ++y) {
    while (next < edges.size() && edges[next].first_row <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->last_row < y; });
    // Sorting the crossings costs more than visiting them.
    const std::int64_t sort_factor = std::bit_width(active.size()) + 1;
    // Four active edges cost 4 * 4 * 4 + 1 = 65 units.
    budget.Spend(static_cast<std::int64_t>(active.size() * std::size(kSubRows)) * sort_factor + 1);
    // An empty range until cover widens it, so lo >= hi later means the row has no coverage.
    int lo = width, hi = 0;
    for (std::int64_t sub : kSubRows) {
      const std::int64_t at = y * kSub + sub;
      crossings.clear();
      for (const Edge* e : active) {
        // An active edge need not reach all four lines of the row. Top in and bottom out again, so
        // a shared vertex is not counted twice.
        if (at < e->y0 || at >= e->y0 + e->dy) continue;
        const double x = (static_cast<double>(e->x0) + static_cast<double>(at - e->y0) * e->dx / e->dy) / kSub;
        crossings.emplace_back(x, e->winding);
      }
      std::sort(crossings.begin(), crossings.end());
      // Pixel p covers [p - 0.5, p + 0.5); shifted, [p, p + 1).
      auto cover = [&](double from, double to) {
        from = std::clamp(from + 0.5, 0.0, static_cast<double>(width));
        to = std::clamp(to + 0.5, 0.0, static_cast<double>(width));
        if (from >= to) return;
        const int a = static_cast<int>(from);
        const int b = static_cast<int>(to);
        lo = std::min(lo, a);
        hi = std::max(hi, std::min(b + 1, width));
        if (a == b) {
          part[a] += (to - from) * weight;
          return;
        }
        // From 1.25 to 4.5, pixel 1 gets 0.75 and pixel 4 gets 0.5 of this line's weight, while
        // the steps at 2 and 4 mark pixels 2 and 3 as whole.
        part[a] += (a + 1 - from) * weight;
        whole[a + 1] += weight;
        whole[b] -= weight;
        part[b] += (to - b) * weight;
      };
      int winding = 0;
      for (std::size_t i = 0; i < crossings.size(); ++i) {
        const int before = winding;
        winding += crossings[i].second;
        const bool inside = rule == FillRule::kEvenOdd ? (i % 2 == 0) : winding != 0;
        if (rule == FillRule::kEvenOdd && inside && i + 1 < crossings.size())
          cover(crossings[i].first, crossings[i + 1].first);
        if (rule == FillRule::kNonZero && before == 0 && winding != 0) {
          // Looks ahead for the crossing that brings the winding back to zero. The crossings
          // between are still visited by the outer loop, but start nothing because the winding
          // before them is not zero.
          std::size_t j = i + 1;
          for (int w = winding; j < crossings.size(); ++j) {
            w += crossings[j].second;
            if (w == 0) break;
          }
          if (j < crossings.size()) cover(crossings[i].first, crossings[j].first);
        }
      }
    }
    if (lo >= hi) continue;
    budget.Spend(hi - lo);
    coverage.assign(static_cast<std::size_t>(hi - lo), 0.0f);
    double run = 0;
    for (int x = lo; x < hi; ++x) {
      // The running sum turns the steps back into full coverage per pixel. Entries are zeroed once
      // read, so the next row starts from zero without clearing the whole width.
      run += whole[x];
      coverage[x - lo] = static_cast<float>(std::min(1.0, run + part[x]));
      part[x] = whole[x] = 0;
    }
    // A span that reaches the right border puts its closing step at index width, which the loop
    // does not visit.
    part[hi] = whole[hi] = 0;
    row(static_cast<int>(y), lo, coverage);
  }
}

void TraceLine(Point from, Point to, int width, int height, WorkBudget& budget,
               const std::function<void(int x, int y)>& pixel) {
  if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) return;
  // Liang-Barsky against the picture plus one pixel, so the stepping below
  // never walks far outside it.
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  // t0 and t1 bound the part of the line inside the widened box. With width 10, a line from (-5,
  // 3) to (5, 3) gets t0 = 0.4 and starts at x = -1. The extra pixel also puts a clipped end
  // outside the picture, so leaving out the last pixel loses none that should show.
  double t0 = 0;
  double t1 = 1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {from.x + 1, width - from.x, from.y + 1, height - from.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: wholly outside it, or not limited by it.
    if (p[i] == 0) {
      if (q[i] < 0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return;
  // Floor after adding a half sends ties the same way for negative coordinates too.
  int x = static_cast<int>(std::floor(from.x + dx * t0 + 0.5));
  int y = static_cast<int>(std::floor(from.y + dy * t0 + 0.5));
  const int x_end = static_cast<int>(std::floor(from.x + dx * t1 + 0.5));
  const int y_end = static_cast<int>(std::floor(from.y + dy * t1 + 0.5));
  const int step_x = x < x_end ? 1 : -1;
  const int step_y = y < y_end ? 1 : -1;
  const int span_x = std::abs(x_end - x);
  const int span_y = -std::abs(y_end - y);
  budget.Spend(span_x - span_y + 1);
  // Bresenham's error term, with span_y held negative. From (0, 0) to (4, 2) it starts at 2 and
  // visits (0, 0), (1, 1), (2, 1) and (3, 2).
  int error = span_x + span_y;
  while (x != x_end || y != y_end) {
    if (x >= 0 && x < width && y >= 0 && y < height) pixel(x, y);
    const int twice = 2 * error;
    if (twice >= span_y) {
      error += span_y;
      x += step_x;
    }
    if (twice <= span_x) {
      error += span_x;
      y += step_y;
    }
  }
}

}  // namespace platform::metafile
