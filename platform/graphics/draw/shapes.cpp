/*
 * Does the geometry behind the canvas's outlines: combining transforms, turning curves into
 * chords, and building closed rings. Box corners and discs share one routine, and Clockwise gives
 * other rings the same direction, so that overlapping pieces add up under the nonzero rule instead
 * of cancelling.
 */
#include "platform/graphics/draw/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::metafile {

// The translation of `first` passes through this transform's matrix as well: doubling after a move
// by 3 gives dx = 2 * 3 = 6, so x = 1 lands on 8.
Affine Affine::After(const Affine& first) const {
  return {xx * first.xx + xy * first.yx, yx * first.xx + yy * first.yx,      xx * first.xy + xy * first.yy,
          yx * first.xy + yy * first.yy, xx * first.dx + xy * first.dy + dx, yx * first.dx + yy * first.dy + dy};
}

void FlattenBezier(Point p0, Point p1, Point p2, Point p3, WorkBudget& budget, Ring& out) {
  // Split evenly into n chords, the distance from the curve is at most
  // 3/4 * d / n^2, d the larger second difference of the control points.
  const double d = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                            std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
  constexpr double kTolerance = 0.25;
  constexpr int kMaxChords = 1024;
  const double wanted = std::sqrt(0.75 * d / kTolerance);
  // Solves the bound above for n: d = 12 gives sqrt(36) = 6 chords, and a straight, evenly spaced
  // curve gets 1. The finite test comes first because converting infinity or NaN to int is
  // undefined.
  const int n = std::isfinite(wanted) ? std::clamp(static_cast<int>(std::ceil(wanted)), 1, kMaxChords) : kMaxChords;
  budget.Spend(n);
  // At k = n, t is exactly 1, so the last point is p3 itself and the next curve joins without a
  // gap.
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    out.push_back({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
  }
}

std::vector<Point> ArcBeziers(Point centre, double rx, double ry, double start, double sweep) {
  // The 1e-9 keeps rounding from adding a curve to an exact quarter turn.
  const int curves = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)), 1, 4);
  const double step = sweep / curves;
  // The control points' distance along the tangent, in units of the radius.
  const double kappa = 4.0 / 3.0 * std::tan(step / 4);
  auto at = [&](double a) { return Point{centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)}; };
  auto tangent = [&](double a) { return Point{-rx * std::sin(a), ry * std::cos(a)}; };
  std::vector<Point> points{at(start)};
  for (int i = 0; i < curves; ++i) {
    const double a0 = start + step * i;
    const double a1 = a0 + step;
    const Point p0 = at(a0), p3 = at(a1), t0 = tangent(a0), t1 = tangent(a1);
    points.push_back({p0.x + kappa * t0.x, p0.y + kappa * t0.y});
    points.push_back({p3.x - kappa * t1.x, p3.y - kappa * t1.y});
    points.push_back(p3);
  }
  return points;
}

Ring RoundedBox(double left, double top, double right, double bottom, double rx, double ry) {
  // Written as a negation so that NaN sides also give an empty ring.
  if (!(right > left && bottom > top)) return {};
  rx = std::min(rx, (right - left) / 2);
  ry = std::min(ry, (bottom - top) / 2);
  if (rx <= 0 || ry <= 0) return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  // Chords within about 1/32 pixel of the true curve.
  const double radius = std::min(std::max(rx, ry), 1e7);
  // A chord over angle s strays by about r * s^2 / 8, which this count brings to 1/32; radius 16
  // takes 13 steps per corner.
  const int steps = std::clamp(static_cast<int>(std::ceil(std::numbers::pi * std::sqrt(radius))), 2, 1024);
  const Point centres[] = {
      {right - rx, top + ry}, {right - rx, bottom - ry}, {left + rx, bottom - ry}, {left + rx, top + ry}};
  Ring ring;
  ring.reserve(4 * (steps + 1));
  for (int corner = 0; corner < 4; ++corner) {
    // Corners run from top right round to top left. With y down, growing angles turn clockwise,
    // and the straight sides arise between one corner's last point and the next one's first.
    const double start = (corner - 1) * std::numbers::pi / 2;
    for (int i = 0; i <= steps; ++i) {
      const double angle = start + (std::numbers::pi / 2) * i / steps;
      ring.push_back({centres[corner].x + rx * std::cos(angle), centres[corner].y + ry * std::sin(angle)});
    }
  }
  return ring;
}

Ring Disc(Point centre, double radius) {
  return RoundedBox(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, radius, radius);
}

Ring Clockwise(Ring ring) {
  double area = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % ring.size()];
    // Sums to twice the signed area, positive for clockwise when y points down.
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(ring.begin(), ring.end());
  return ring;
}

}  // namespace platform::metafile
