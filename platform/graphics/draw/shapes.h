#pragma once
// Transforms, curves and simple outlines for the metafile canvas. Private to
// platform/graphics.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/draw/rasterizer.h"

namespace platform::metafile {

// x' = xx * x + xy * y + dx, y' = yx * x + yy * y + dy: the order of the
// files' transform fields (eM11, eM12, eM21, eM22, eDx, eDy) is xx, yx, xy,
// yy, dx, dy.
struct Affine {
  double xx = 1, yx = 0, xy = 0, yy = 1, dx = 0, dy = 0;

  Point Apply(Point p) const { return {xx * p.x + xy * p.y + dx, yx * p.x + yy * p.y + dy}; }
  // `first`, then this.
  Affine After(const Affine& first) const;
  double Determinant() const { return xx * yy - xy * yx; }
  // Keeps horizontal lines horizontal: rectangles stay rectangles.
  bool AxisAligned() const { return xy == 0 && yx == 0; }
};

// Appends the cubic curve from `p0` (not appended) through the controls `p1`
// and `p2` to `p3`, as chords that stay within a quarter pixel of the curve;
// each point appended costs the budget a unit.
void FlattenBezier(Point p0, Point p1, Point p2, Point p3, WorkBudget& budget, Ring& out);

// Cubic curves for an elliptic arc around `centre` with radii `rx` and
// `ry`, from angle `start` over `sweep` (radians; a point at angle a is
// centre + (rx cos a, ry sin a)): the first point, then three points per
// curve, a curve for every quarter turn or part of one.
std::vector<Point> ArcBeziers(Point centre, double rx, double ry, double start, double sweep);

// A box with elliptic corners of radii (rx, ry); plain corners when either is
// 0. Clockwise on screen, like every ring built here. Empty when the box is.
Ring RoundedBox(double left, double top, double right, double bottom, double rx, double ry);

Ring Disc(Point centre, double radius);

// The ring turned to run clockwise on screen (y down), so pieces filled
// together by the nonzero rule unite.
Ring Clockwise(Ring ring);

// A quadrilateral, clockwise.
inline Ring Corners(Point a, Point b, Point c, Point d) { return Clockwise({a, b, c, d}); }

// Farther than this from the picture is as good as infinitely far; keeps the
// arithmetic away from overflow.
inline constexpr double kFar = 1e9;

// Within kFar of the picture; not a number is taken as 0.
inline double ClampFar(double v) { return std::isnan(v) ? 0 : std::clamp(v, -kFar, kFar); }

// To the nearest whole pixel, within kFar.
inline double RoundPixel(double v) { return ClampFar(std::floor(v + 0.5)); }

}  // namespace platform::metafile
