/*
 * Turns a line into filled pieces and cuts a line into dashes. StrokeOutline emits one rectangle
 * per segment, then joins, then round caps; the pieces overlap freely and all run clockwise, so
 * the nonzero rule unites them. SplitDashes walks the line while tracking its place in the
 * pattern, and hands out each dash as an open line of its own.
 */
#include "platform/graphics/draw/stroke.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/graphics/draw/shapes.h"

namespace platform::metafile {
namespace {

bool SamePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// A rectangle reaching `half` to either side of the segment, lengthened at each end by its extend.
// The points must differ, as the direction is divided by the length.
Ring Segment(Point a, Point b, double half, double extend_a, double extend_b) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const double ux = (b.x - a.x) / length;
  const double uy = (b.y - a.y) / length;
  const Point from{a.x - ux * extend_a, a.y - uy * extend_a};
  const Point to{b.x + ux * extend_b, b.y + uy * extend_b};
  const double nx = -uy * half;
  const double ny = ux * half;
  return Clockwise(
      {{from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}});
}

Point Unit(Point from, Point to) {
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  return {(to.x - from.x) / length, (to.y - from.y) / length};
}

// The join at `v` between the segments from `prev` and to `next`, on the
// outer side of the turn (the inner side lies inside both segments).
void AddJoin(Point prev, Point v, Point next, double half, const StrokeStyle& style, const RingSink& piece) {
  if (style.join == Join::kRound) {
    piece(Disc(v, half));
    return;
  }
  const Point d1 = Unit(prev, v);
  const Point d2 = Unit(v, next);
  const double cross = d1.x * d2.y - d1.y * d2.x;
  const double dot = d1.x * d2.x + d1.y * d2.y;
  if (std::abs(cross) < 1e-12) return;  // straight on, or straight back
  // Picks the outer side of the turn. Going right and then down, cross is 1, so the normals point
  // up and right, and the miter tip lies at (half, -half) from v.
  const double side = cross > 0 ? -half : half;
  const Point n1{-d1.y * side, d1.x * side};
  const Point n2{-d2.y * side, d2.x * side};
  const Point o1{v.x + n1.x, v.y + n1.y};
  const Point o2{v.x + n2.x, v.y + n2.y};
  if (style.join == Join::kMiter && dot > -1) {
    // The miter's length over the width is 1 / cos(half the turn between
    // the normals), and its tip lies at (n1 + n2) / (1 + cos(turn)).
    const double cos_half = std::sqrt((1 + dot) / 2);
    // A right angle gives 1 / 0.707, about 1.41 widths, well within a limit of 10. Sharper turns
    // past the limit fall through to the bevel.
    if (cos_half > 0 && 1 / cos_half <= style.miter_limit) {
      const Point tip{v.x + (n1.x + n2.x) / (1 + dot), v.y + (n1.y + n2.y) / (1 + dot)};
      piece(Clockwise({v, o1, tip, o2}));
      return;
    }
  }
  piece(Clockwise({v, o1, o2}));
}

// The part [t0, t1] of the segment from `a` to `b` inside `box`; false when
// none is.
bool ClipSegment(Point a, Point b, const Box& box, double& t0, double& t1) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // A point at t is inside when p[i] * t <= q[i] for all four sides. Negative p enters across a
  // side and raises t0; positive p leaves and lowers t1. From x = -10 to 10 with a box from 0 to
  // 5, the part is [0.5, 0.75].
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  return t0 <= t1;
}

}  // namespace

void StrokeOutline(std::span<const Point> points, bool closed, const StrokeStyle& style, const RingSink& piece) {
  std::vector<Point> p;
  for (const Point& point : points) {
    // Repeated points would give segments of zero length, whose direction cannot be computed.
    if (p.empty() || !SamePoint(p.back(), point)) p.push_back(point);
  }
  if (closed && p.size() > 1 && SamePoint(p.front(), p.back())) p.pop_back();
  const double half = style.width / 2;
  if (p.empty()) return;
  // A line shrunk to one point draws just its cap: a disc, a square, or nothing when flat.
  if (p.size() == 1) {
    const Point c = p.front();
    if (style.cap == Cap::kRound) piece(Disc(c, half));
    if (style.cap == Cap::kSquare)
      piece({{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}, {c.x - half, c.y + half}});
    return;
  }
  const std::size_t n = p.size();
  const std::size_t segments = closed ? n : n - 1;
  const double extend = style.cap == Cap::kSquare ? half : 0;
  for (std::size_t i = 0; i < segments; ++i) {
    const bool first = !closed && i == 0;
    const bool last = !closed && i + 1 == segments;
    piece(Segment(p[i], p[(i + 1) % n], half, first ? extend : 0, last ? extend : 0));
  }
  // An open line has joins only at its inner points; a closed one has them at every point, and no
  // caps.
  for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    AddJoin(p[(i + n - 1) % n], p[i], p[(i + 1) % n], half, style, piece);
  }
  if (!closed && style.cap == Cap::kRound) {
    piece(Disc(p.front(), half));
    piece(Disc(p.back(), half));
  }
}

void SplitDashes(std::span<const Point> points, bool closed, std::span<const double> pattern, const Box& visible,
                 WorkBudget& budget, const RingSink& out) {
  // The pattern must not be empty and its sum must be above 0, since phase is taken modulo this
  // total.
  const double total = std::accumulate(pattern.begin(), pattern.end(), 0.0);
  Ring dash;
  auto finish = [&] {
    if (dash.size() >= 2) {
      budget.Spend(1);
      out(std::move(dash));
    }
    dash.clear();
  };
  double phase = 0;  // how far into the pattern
  // Passes over a hidden stretch in one step, keeping later dashes in place: with pattern 4, 2 and
  // phase 1, skipping 100 leaves phase 5, inside the gap.
  auto skip = [&](double length) {
    finish();
    phase = std::fmod(phase + length, total);
  };
  // Draws the part from `s` to `end` (distances from `a`) of the segment
  // from `a` along `unit`.
  auto walk = [&](Point a, Point unit, double s, double end) {
    while (s < end) {
      budget.Spend(1);
      std::size_t k = 0;
      double element_end = pattern[0];
      while (element_end <= phase && k + 1 < pattern.size()) element_end += pattern[++k];
      const double step = std::min(element_end - phase, end - s);
      // Even elements are dashes, odd ones gaps. A dash still open when the segment ends carries
      // on into the next, so it bends round the corner.
      if (k % 2 == 0) {
        if (dash.empty()) dash.push_back({a.x + unit.x * s, a.y + unit.y * s});
        dash.push_back({a.x + unit.x * (s + step), a.y + unit.y * (s + step)});
      } else {
        finish();
      }
      s += step;
      // Landing on the element's end exactly keeps rounding from stalling.
      phase = step == element_end - phase ? element_end : phase + step;
      if (phase >= total) phase = 0;
    }
  };
  const std::size_t n = points.size();
  const std::size_t segments = n < 2 ? 0 : closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Point a = points[i];
    const Point b = points[(i + 1) % n];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!std::isfinite(length)) {
      finish();
      continue;
    }
    // Leaves both the dash and the phase as they were.
    if (length == 0) continue;
    double t0, t1;
    if (!ClipSegment(a, b, visible, t0, t1)) {
      skip(length);
      continue;
    }
    // Only for a part really skipped: skip ends the current dash, so a call with 0 would break
    // dashes at each corner.
    if (t0 > 0) skip(t0 * length);
    walk(a, Unit(a, b), t0 * length, t1 * length);
    if (t1 < 1) skip((1 - t1) * length);
  }
  // The last dash has no gap after it to end it.
  finish();
}

}  // namespace platform::metafile
