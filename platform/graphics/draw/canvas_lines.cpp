// The canvas's lines and curves, and its path: what the drawing calls add to
// a path while one is being built, and what is done with the path after.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/errors.h"
#include "platform/graphics/draw/canvas.h"

namespace platform::metafile {
namespace {

// The ellipse's angle of the point where the ray from its centre through
// `p` meets it.
double AngleOn(Point centre, double rx, double ry, Point p) {
  // Dividing each axis by its radius gives the ellipse's parameter angle, not the angle seen on
  // the screen. With radii 20 and 10 and `p` at (20, 10) from the centre, the ray slopes at about
  // 27 degrees but the result is 45, whose point (14.1, 7.1) does lie on that ray. Both radii must
  // be above zero.
  return std::atan2((p.y - centre.y) / ry, (p.x - centre.x) / rx);
}

}  // namespace

// ---- The path ----

void Canvas::BeginPath() {
  // Drops a path that was ended but not yet used. The current position stays, so a line drawn next
  // starts from there without a MoveTo.
  state_.path = {};
  state_.in_path = true;
}

void Canvas::AbortPath() { EndUse(); }

void Canvas::CloseFigure() {
  if (Building()) state_.path.CloseFigure();
}

FillRule Canvas::PathRule() const { return state_.fill_mode == kFillWinding ? FillRule::kNonZero : FillRule::kEvenOdd; }

void Canvas::FillPath() {
  if (HasBrush()) FillSmooth(state_.path.Rings(), PathRule(), state_.brush);
  // The path is used up even when there is no brush to fill it with.
  EndUse();
}

void Canvas::StrokePath() {
  StrokeFigures(state_.path, true);
  EndUse();
}

void Canvas::StrokeAndFillPath() {
  // The fill goes first, as the inner half of the outline lies over it and would be painted out
  // otherwise.
  if (HasBrush()) FillSmooth(state_.path.Rings(), PathRule(), state_.brush);
  StrokeFigures(state_.path, true);
  EndUse();
}

void Canvas::SelectClipPath(std::uint32_t mode) {
  // An unknown mode leaves the clipping alone, but the path is still used up below.
  if (mode >= static_cast<std::uint32_t>(RegionMode::kAnd) && mode <= static_cast<std::uint32_t>(RegionMode::kCopy)) {
    const Region region = Region::Fill(state_.path.Rings(), PathRule(), picture_.width, picture_.height, budget_);
    CombineClip(region, static_cast<RegionMode>(mode));
  }
  EndUse();
}

// Callers take `points_before` ahead of adding, so that only the new points are charged and not
// the whole path again.
void Canvas::CheckPath(std::size_t points_before) {
  budget_.Spend(static_cast<std::int64_t>(state_.path.point_count() - points_before));
  if (state_.path.point_count() > kMaxPathPoints) throw PictureError(format_ + ": path is too long");
}

// ---- Figures ----

void Canvas::AddCurves(Path& path, Point from, std::span<const Point> controls, bool smooth) {
  const Point start = PathPoint(from, smooth);
  // One or two points left over are dropped: 7 controls give the curves at 0 and 3. Adding to `i`
  // rather than subtracting from the size keeps an empty span from wrapping round.
  for (std::size_t i = 0; i + 2 < controls.size(); i += 3) {
    path.BezierTo(start, PathPoint(controls[i], smooth), PathPoint(controls[i + 1], smooth),
                  PathPoint(controls[i + 2], smooth), budget_);
  }
}

void Canvas::AddArc(Path& path, const Rect& box, Point start, Point end, bool smooth) {
  const Point centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  const double rx = std::abs(box.right - box.left) / 2;
  const double ry = std::abs(box.bottom - box.top) / 2;
  const Point from = PathPoint(state_.position, smooth);
  // A flat box has no angles to reckon, as its radii would be divided by. Written as a negation,
  // the test catches radii that are not numbers too.
  if (!(rx > 0 && ry > 0)) {
    path.LineTo(from, PathPoint(start, smooth));
    state_.position = start;
    return;
  }
  const double a0 = AngleOn(centre, rx, ry, start);
  const double a1 = AngleOn(centre, rx, ry, end);
  // Counter-clockwise on the screen is towards smaller angles, y growing
  // downwards; the same ray at both ends is the whole ellipse.
  double sweep = a1 - a0;
  // From angle 0 to pi/2 the clockwise sweep stays pi/2, while the counter-clockwise one becomes
  // -3pi/2, the long way round.
  if (state_.clockwise_arcs && sweep <= 0) sweep += 2 * std::numbers::pi;
  if (!state_.clockwise_arcs && sweep >= 0) sweep -= 2 * std::numbers::pi;
  const std::vector<Point> curve = ArcBeziers(centre, rx, ry, a0, sweep);
  // The line runs to the computed point on the ellipse, since `start` only gives a ray and may lie
  // well off the curve. The position ends on the ellipse for the same reason.
  path.LineTo(from, PathPoint(curve.front(), smooth));
  AddCurves(path, curve.front(), std::span(curve).subspan(1), smooth);
  state_.position = curve.back();
}

Ring Canvas::BoxFigure(const Rect& logical, Point corner, bool ellipse) {
  // Sorted edges let a box given right to left run the same way round as any other.
  const double l = std::min(logical.left, logical.right), r = std::max(logical.left, logical.right);
  const double t = std::min(logical.top, logical.bottom), b = std::max(logical.top, logical.bottom);
  const double pi = std::numbers::pi;
  Ring figure;
  auto curve = [&](Point centre, double rx, double ry, double start, double sweep) {
    const std::vector<Point> c = ArcBeziers(centre, rx, ry, start, sweep);
    Point at = ToPictureExact(c.front());
    // Each curve is flattened onward from `at`, so the very first point is put in by hand.
    figure.push_back(at);
    for (std::size_t i = 1; i + 2 < c.size(); i += 3) {
      FlattenBezier(at, ToPictureExact(c[i]), ToPictureExact(c[i + 1]), ToPictureExact(c[i + 2]), budget_, figure);
      at = figure.back();
    }
  };
  // Counter-clockwise on the screen, from the top right.
  if (ellipse) {
    curve({(l + r) / 2, (t + b) / 2}, (r - l) / 2, (b - t) / 2, 0, -2 * pi);
  } else {
    // `corner` holds the whole width and height of the corner ellipse, hence the halving. A 100 by
    // 40 box with a 60 by 60 corner gets radii 30 and 20, the second held to half the height.
    const double rx = std::min(std::abs(corner.x) / 2, (r - l) / 2);
    const double ry = std::min(std::abs(corner.y) / 2, (b - t) / 2);
    if (rx > 0 && ry > 0) {
      // Only the corners are curves; the straight sides come from joining the end of one quarter
      // to the start of the next, so their order matters.
      curve({r - rx, t + ry}, rx, ry, 0, -pi / 2);
      curve({l + rx, t + ry}, rx, ry, -pi / 2, -pi / 2);
      curve({l + rx, b - ry}, rx, ry, -pi, -pi / 2);
      curve({r - rx, b - ry}, rx, ry, pi / 2, -pi / 2);
    } else {
      for (Point p : {Point{r, t}, Point{l, t}, Point{l, b}, Point{r, b}}) figure.push_back(ToPictureExact(p));
    }
  }
  // The outline is the same either way, but under the nonzero rule the direction decides whether a
  // figure inside another is filled or left as a hole.
  if (state_.clockwise_arcs) std::reverse(figure.begin(), figure.end());
  return figure;
}

// ---- Lines and curves ----

void Canvas::MoveTo(Point to) {
  // The position is kept in logical units and mapped when used, while a path stores points already
  // mapped, so a later mapping change moves the first but not the second.
  state_.position = to;
  if (Building()) state_.path.MoveTo(ToPictureExact(to));
}

void Canvas::LineTo(Point to) {
  if (Building()) {
    const std::size_t before = state_.path.point_count();
    state_.path.LineTo(ToPictureExact(state_.position), ToPictureExact(to));
    CheckPath(before);
  } else {
    const Point line[] = {state_.position, to};
    Stroke(line, false);
  }
  state_.position = to;
}

void Canvas::PolylineTo(std::span<const Point> points) {
  if (points.empty()) return;
  if (Building()) {
    const std::size_t before = state_.path.point_count();
    Point from = state_.position;
    for (const Point& p : points) {
      state_.path.LineTo(ToPictureExact(from), ToPictureExact(p));
      from = p;
    }
    CheckPath(before);
  } else {
    std::vector<Point> line{state_.position};
    line.insert(line.end(), points.begin(), points.end());
    Stroke(line, false);
  }
  state_.position = points.back();
}

void Canvas::PolyBezier(std::span<const Point> points) {
  if (points.empty()) return;
  if (Building()) {
    MoveTo(points.front());
    PolyBezierTo(points.subspan(1));
    return;
  }
  // One flag has to serve both the points and the stroke: raster points and picture points lie
  // half a pixel apart, and only the latter are rounded when stroked.
  const bool smooth = FineUnits();
  Path curve;
  curve.MoveTo(PathPoint(points.front(), smooth));
  AddCurves(curve, points.front(), points.subspan(1), smooth);
  StrokeFigures(curve, smooth);
}

void Canvas::PolyBezierTo(std::span<const Point> points) {
  // Only whole curves count: of 8 points 6 are used, and the position moves to the sixth.
  const std::size_t whole = points.size() / 3 * 3;
  if (whole == 0) return;
  if (Building()) {
    const std::size_t before = state_.path.point_count();
    AddCurves(state_.path, state_.position, points.first(whole), true);
    CheckPath(before);
  } else {
    const bool smooth = FineUnits();
    Path curve;
    AddCurves(curve, state_.position, points.first(whole), smooth);
    StrokeFigures(curve, smooth);
  }
  state_.position = points[whole - 1];
}

void Canvas::ArcTo(const Rect& box, Point start, Point end) {
  if (Building()) {
    const std::size_t before = state_.path.point_count();
    AddArc(state_.path, box, start, end, true);
    CheckPath(before);
  } else {
    const bool smooth = FineUnits();
    Path arc;
    AddArc(arc, box, start, end, smooth);
    StrokeFigures(arc, smooth);
  }
}

void Canvas::PolyDraw(std::span<const Point> points, std::span<const std::uint8_t> kinds) {
  Path drawn;
  const bool smooth = Building() || FineUnits();
  Path& path = Building() ? state_.path : drawn;
  const std::size_t before = path.point_count();
  for (std::size_t i = 0; i < points.size() && i < kinds.size(); ++i) {
    // The closing flag is masked off first, so 0x03 is read as a line that also closes its figure.
    const std::uint8_t kind = kinds[i] & ~kPointCloseFigure;
    if (kind == kPointMoveTo) {
      path.MoveTo(PathPoint(points[i], smooth));
      state_.position = points[i];
    } else if (kind == kPointLineTo) {
      path.LineTo(PathPoint(state_.position, smooth), PathPoint(points[i], smooth));
      state_.position = points[i];
    } else if (kind == kPointBezierTo && i + 2 < points.size()) {
      AddCurves(path, state_.position, points.subspan(i, 3), smooth);
      state_.position = points[i + 2];
      i += 2;
    } else {
      break;  // a kind that is not one, or a curve cut short: the rest is not drawn
    }
    if (kinds[i] & kPointCloseFigure) path.CloseFigure();
  }
  if (Building()) CheckPath(before);
  else StrokeFigures(drawn, smooth);
}

}  // namespace platform::metafile
