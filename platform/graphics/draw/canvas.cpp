/*
 * Holds the drawing state of a metafile and turns its logical coordinates into pixels of the
 * picture being drawn. The setters change one current state, which SaveDc stacks and RestoreDc
 * brings back; LogicalToPicture works the mapping out from that state at each call, so no setter
 * has a stored matrix to refresh. Clips are kept in picture pixels, so a later change of mapping
 * does not move them. Settings the checks refuse leave the old value in place, while a canvas too
 * large or too many saved states raise PictureError.
 */
#include "platform/graphics/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/errors.h"

namespace platform::metafile {
namespace {

// A few passes over the whole canvas, plus room for many small shapes on a
// small one: enough for the overdraw of honest art, and a hostile file on
// the largest canvas is stopped well within a second.
std::int64_t BudgetFor(const Device& device) {
  const std::int64_t pixels = device.budget_pixels != 0 ? device.budget_pixels : device.width * device.height;
  // The fixed part is 16,777,216 units, so a 100 x 100 canvas gets that plus 10,000 for each pass.
  return kBudgetPasses * pixels + (1 << 24);
}

constexpr std::size_t kMaxSavedStates = 1024;

// The picture limits' error, naming the file kind.
Picture AllocateTransparent(const std::string& format, const Device& device) {
  // The size is checked before the allocation, so a refused one never costs its memory.
  CheckCanvasSize(format, device);
  return AllocatePicture(device.width, device.height, 0);
}

// Extents are kept within bounds that keep every scale finite and non-zero.
bool SaneExtent(Point extent) {
  // With both extents in this range their quotient lies between 1e-18 and 1e18, and LogicalScale
  // never divides by zero. The sign is free: a negative extent flips the axis.
  auto sane = [](double v) { return std::isfinite(v) && std::abs(v) >= 1e-6 && std::abs(v) <= 1e12; };
  return sane(extent.x) && sane(extent.y);
}

// World transforms are kept as far from overflow as the extents.
bool SaneTransform(const Affine& t) {
  // There is no lower bound here, as zero entries are ordinary: a transform without rotation or
  // skew has xy and yx at 0.
  for (double v : {t.xx, t.yx, t.xy, t.yy, t.dx, t.dy}) {
    if (!std::isfinite(v) || std::abs(v) > 1e12) return false;
  }
  return true;
}

}  // namespace

void CheckCanvasSize(const std::string& format, const Device& device) {
  try {
    CheckPictureSize(device.width, device.height);
  } catch (const PictureError& e) {
    throw PictureError(format + ": " + e.what());
  }
  // Metafiles have a limit on the area as well, tested once the general picture limits have
  // passed.
  if (device.width * device.height > kMaxCanvasPixels) {
    throw PictureError(format + ": picture size " + std::to_string(device.width) + " x " +
                       std::to_string(device.height) + " is too large for a metafile");
  }
}

// The later initialisers read format_, as the parameter has been moved from; format_ must
// therefore stay declared ahead of picture_ and budget_ in the class.
Canvas::Canvas(std::string format, const Device& device)
    : format_(std::move(format)),
      device_(device),
      picture_(AllocateTransparent(format_, device)),
      budget_(format_, BudgetFor(device)) {
  picture_.has_mask = true;
}

// Pixels half covered or more are shown, the rest left out: the picture
// has no partial transparency.
Picture Canvas::TakePicture() {
  for (std::uint32_t& pixel : picture_.pixels) {
    if (pixel >> 24 >= 128) pixel |= kOpaque;
    else pixel = 0;
  }
  // This has to be the last call: the pixels leave the canvas, and clipping still reads the
  // picture's size.
  return std::move(picture_);
}

// ---- Device context ----

void Canvas::SetMapMode(std::uint32_t mode) {
  struct Fixed {
    std::uint32_t mode;
    double mm_per_unit;
  };
  // Low and high metric, low and high English, twips: y grows upwards.
  constexpr Fixed kFixed[] = {{2, 0.1}, {3, 0.01}, {4, 0.254}, {5, 0.0254}, {6, 25.4 / 1440}};
  if (mode == kMapText) {
    state_.window_ext = state_.viewport_ext = {1, 1};
  } else if (mode == kMapIsotropic || mode == kMapAnisotropic) {
    // The extents stay as they were until the file sets them.
  } else {
    auto fixed = std::find_if(std::begin(kFixed), std::end(kFixed), [mode](const Fixed& f) { return f.mode == mode; });
    // An unknown mode returns before map_mode is set, so the old mode and its extents stay
    // together.
    if (fixed == std::end(kFixed)) return;
    state_.window_ext = {1, 1};
    // At 4 pixels per millimetre mode 2 gives 4 * 0.1 = 0.4 pixels a unit, so 100 units cover 40
    // pixels.
    state_.viewport_ext = {device_.pixels_per_mm_x * fixed->mm_per_unit, -device_.pixels_per_mm_y * fixed->mm_per_unit};
  }
  state_.map_mode = mode;
}

void Canvas::SetWindowExt(Point extent) {
  // The fixed modes set their own extents in SetMapMode, and a file may not change them. The
  // comparison relies on the isotropic and anisotropic modes having the highest numbers.
  if (state_.map_mode < kMapIsotropic || !SaneExtent(extent)) return;
  state_.window_ext = extent;
}

void Canvas::SetViewportExt(Point extent) {
  if (state_.map_mode < kMapIsotropic || !SaneExtent(extent)) return;
  state_.viewport_ext = extent;
}

void Canvas::OffsetWindowOrg(Point by) {
  state_.window_org.x += by.x;
  state_.window_org.y += by.y;
}

void Canvas::OffsetViewportOrg(Point by) {
  state_.viewport_org.x += by.x;
  state_.viewport_org.y += by.y;
}

void Canvas::ScaleWindowExt(double x_num, double x_denom, double y_num, double y_denom) {
  if (x_denom == 0 || y_denom == 0) return;
  // Going through SetWindowExt applies its mode and range checks to the result too: 200 scaled by
  // 1/2 becomes 100, but a factor of 0 is ignored.
  SetWindowExt({state_.window_ext.x * x_num / x_denom, state_.window_ext.y * y_num / y_denom});
}

void Canvas::ScaleViewportExt(double x_num, double x_denom, double y_num, double y_denom) {
  if (x_denom == 0 || y_denom == 0) return;
  SetViewportExt({state_.viewport_ext.x * x_num / x_denom, state_.viewport_ext.y * y_num / y_denom});
}

void Canvas::SetPolyFillMode(std::uint32_t mode) {
  if (mode == kFillAlternate || mode == kFillWinding) state_.fill_mode = mode;
}

void Canvas::SetBkMode(std::uint32_t mode) {
  if (mode == kBackgroundTransparent || mode == kBackgroundOpaque) state_.background_mode = mode;
}

void Canvas::SetMiterLimit(double limit) {
  if (std::isfinite(limit) && limit >= 1) state_.miter_limit = limit;
}

void Canvas::SetWorldTransform(const Affine& transform) {
  if (SaneTransform(transform)) state_.world = transform;
}

void Canvas::ModifyWorldTransform(const Affine& transform, std::uint32_t mode) {
  switch (mode) {
    case kTransformIdentity: state_.world = {}; break;
    // Left applies the new transform before the current one, right after it. With a world that
    // doubles and a new shift by 10, x = 1 becomes 22 by left and 12 by right.
    case kTransformLeft: SetWorldTransform(state_.world.After(transform)); break;
    case kTransformRight: SetWorldTransform(transform.After(state_.world)); break;
    case kTransformSet: SetWorldTransform(transform); break;
    default: break;
  }
}

void Canvas::Select(const Object& object) {
  if (object.kind == Object::Kind::kPen) state_.pen = object.pen;
  if (object.kind == Object::Kind::kBrush) state_.brush = object.brush;
  if (object.kind == Object::Kind::kFont) state_.font = object.font;
}

void Canvas::SaveDc() {
  const std::size_t points = state_.path.point_count();
  // Each saved state holds its path, so the points are limited over the whole stack and not only
  // per state; otherwise repeated saves of one long path could fill the memory.
  if (saved_.size() >= kMaxSavedStates || saved_path_points_ + points > kMaxPathPoints) {
    throw PictureError(format_ + ": too many saved drawing states");
  }
  budget_.Spend(static_cast<std::int64_t>(points) + 1);
  saved_path_points_ += points;
  saved_.push_back(state_);
}

void Canvas::RestoreDc(std::int32_t which) {
  const std::int64_t depth = static_cast<std::int64_t>(saved_.size());
  // A negative number counts back from the newest state, a positive one from the oldest, starting
  // at 1. With three saved, -1 gives index 2 and 1 gives index 0; 0 gives -1 and is ignored.
  const std::int64_t keep = which < 0 ? depth + which : std::int64_t{which} - 1;
  if (keep < 0 || keep >= depth) return;
  state_ = std::move(saved_[static_cast<std::size_t>(keep)]);
  // The restored state and those saved after it are dropped, so the element just moved from is
  // never read again.
  saved_.resize(static_cast<std::size_t>(keep));
  saved_path_points_ = 0;
  for (const State& s : saved_) saved_path_points_ += s.path.point_count();
}

// ---- Clipping ----

void Canvas::CombineClip(const Region& region, RegionMode mode) {
  if (mode == RegionMode::kCopy) {
    state_.clip = std::make_shared<const Region>(region);
    return;
  }
  // No clip means the whole canvas, which has to be spelled out as a box before a region can be
  // combined with it.
  const Region whole = state_.clip ? Region() : Region::Box(0, 0, picture_.width, picture_.height);
  const Region& current = state_.clip ? *state_.clip : whole;
  // A new region is made instead of changing the old one, which saved states may still share.
  state_.clip = std::make_shared<const Region>(current.Combined(region, mode, budget_));
}

Region Canvas::RectRegion(const Rect& logical) {
  // An upright rectangle stays a plain box; a rotated or skewed one has to be filled from its four
  // mapped corners.
  if (LogicalToPicture().AxisAligned()) {
    const Rect r = ToPictureRect(logical);
    return Region::Box(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                       static_cast<int>(r.bottom));
  }
  const Ring ring = Corners(ToPicture({logical.left, logical.top}), ToPicture({logical.right, logical.top}),
                            ToPicture({logical.right, logical.bottom}), ToPicture({logical.left, logical.bottom}));
  return Region::Fill(std::span(&ring, 1), FillRule::kNonZero, picture_.width, picture_.height, budget_);
}

void Canvas::IntersectClipRect(const Rect& rect) { CombineClip(RectRegion(rect), RegionMode::kAnd); }

void Canvas::ExcludeClipRect(const Rect& rect) { CombineClip(RectRegion(rect), RegionMode::kDiff); }

void Canvas::OffsetClip(Point by) {
  if (!state_.clip) return;
  const Affine t = LogicalToPicture();
  const double limit = 4.0 * kMaxPictureSide;
  // Only the linear part of the mapping is used, as this is a distance and not a position. The
  // clamp comes before the cast, since converting a double beyond int's range is undefined.
  const int dx = static_cast<int>(std::clamp(RoundPixel(t.xx * by.x + t.xy * by.y), -limit, limit));
  const int dy = static_cast<int>(std::clamp(RoundPixel(t.yx * by.x + t.yy * by.y), -limit, limit));
  state_.clip = std::make_shared<const Region>(state_.clip->Offset(dx, dy));
}

void Canvas::SelectClipRegion(std::span<const Rect> device_rects, std::uint32_t mode) {
  // The number comes from outside the enum, so its range is checked before the cast below.
  if (mode < static_cast<std::uint32_t>(RegionMode::kAnd) || mode > static_cast<std::uint32_t>(RegionMode::kCopy))
    return;
  std::vector<Ring> rings;
  for (const Rect& r : device_rects) {
    // These are device coordinates already: the world transform and the window are left out, and
    // only the device's scale and offset apply.
    auto x = [&](double v) { return RoundPixel(v * device_.scale_x + device_.offset_x); };
    auto y = [&](double v) { return RoundPixel(v * device_.scale_y + device_.offset_y); };
    rings.push_back(
        Corners({x(r.left), y(r.top)}, {x(r.right), y(r.top)}, {x(r.right), y(r.bottom)}, {x(r.left), y(r.bottom)}));
  }
  CombineClip(Region::Fill(rings, FillRule::kNonZero, picture_.width, picture_.height, budget_),
              static_cast<RegionMode>(mode));
}

// ---- Coordinates ----

Canvas::Scale Canvas::LogicalScale() const {
  double x = state_.viewport_ext.x / state_.window_ext.x;
  double y = state_.viewport_ext.y / state_.window_ext.y;
  if (state_.map_mode == kMapIsotropic) {
    // Both axes take the smaller scale but keep their own direction: 2 and -3 become 2 and -2.
    const double s = std::min(std::abs(x), std::abs(y));
    x = std::copysign(s, x);
    y = std::copysign(s, y);
  }
  return {x * device_.scale_x, y * device_.scale_y};
}

// The world transform, then the window and viewport, then the device.
Affine Canvas::LogicalToPicture() const {
  const Scale s = LogicalScale();
  // The window origin lands on the viewport origin. With scale 2, window origin 100, viewport
  // origin 10 and a plain device, the shift is -200 + 10 = -190, and x = 100 goes to 10.
  const Affine page{s.x,
                    0,
                    0,
                    s.y,
                    -state_.window_org.x * s.x + state_.viewport_org.x * device_.scale_x + device_.offset_x,
                    -state_.window_org.y * s.y + state_.viewport_org.y * device_.scale_y + device_.offset_y};
  return page.After(state_.world);
}

Point Canvas::ToPictureArea(Point logical) const {
  const Point p = LogicalToPicture().Apply(logical);
  return {ClampFar(p.x), ClampFar(p.y)};
}

// Whole numbers are pixel corners and, to the raster, pixel centres alike:
// a shape between them covers the same pixels either way.
Point Canvas::ToPicture(Point logical) const {
  const Point p = ToPictureArea(logical);
  return {RoundPixel(p.x), RoundPixel(p.y)};
}

// The raster puts pixel centres on whole numbers, half a pixel in from
// the pixel's corner.
Point Canvas::ToPictureExact(Point logical) const {
  const Point p = ToPictureArea(logical);
  return {p.x - 0.5, p.y - 0.5};
}

// Ordered so left <= right and top <= bottom, as the device sees it.
Rect Canvas::ToPictureRect(const Rect& logical) const {
  // Two opposite corners are enough only while the axes stay upright, which RectRegion tests
  // before it calls this.
  const Point a = ToPicture({logical.left, logical.top});
  const Point b = ToPicture({logical.right, logical.bottom});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool Canvas::FineUnits() const {
  const Affine t = LogicalToPicture();
  // The lengths of the mapped unit steps are compared, so rotation does not matter; both must be
  // shorter than a pixel.
  return std::hypot(t.xx, t.yx) < 1 && std::hypot(t.xy, t.yy) < 1;
}

// The root of the determinant is the world transform's mean scale: 2 across and 8 down give 4. Of
// the page scale only the horizontal part counts.
double Canvas::PenScale() const { return std::abs(LogicalScale().x) * std::sqrt(std::abs(state_.world.Determinant())); }

// The style's other bits are masked off, so a null pen is recognised whatever they hold.
bool Canvas::HasPen() const { return (state_.pen.style & kPenStyleMask) != kPenNull; }
bool Canvas::HasBrush() const { return state_.brush.style != kBrushNull; }

}  // namespace platform::metafile
