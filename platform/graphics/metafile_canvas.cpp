/*
 * Paints metafile drawing calls into a transparent picture, under a device context of mapping,
 * pen, brush, clip and current position. Shapes arrive in logical coordinates, ToPicture maps them
 * to whole pixels, and they become rings for Fill or thin lines for TraceLine, whose pixels are
 * clipped as they are written. A thick stroke is itself a fill, of discs and segments. Painting
 * spends from one shared budget_, which limits the work a file can cause. State set by one call
 * governs the later ones, and TakePicture comes last because it moves the picture out.
 */
#include "platform/graphics/metafile_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/errors.h"

namespace platform::metafile {
namespace {

// A few passes over the whole canvas, plus room for many small shapes on a
// small one: enough for the overdraw of honest art, and a hostile file on
// the largest canvas is stopped well within a second.
std::int64_t BudgetFor(const Device& device) {
  // A device may state its own pixel count for the budget; 0 means the canvas area.
  const std::int64_t pixels = device.budget_pixels != 0 ? device.budget_pixels : device.width * device.height;
  return kBudgetPasses * pixels + (1 << 24);
}

// Bounds the memory that a long run of save records can take.
constexpr std::size_t kMaxSavedStates = 1024;

// Farther than this from the picture is as good as infinitely far; keeps the
// arithmetic away from overflow.
constexpr double kFar = 1e9;

// The picture limits' error, naming the file kind.
Picture AllocateTransparent(const std::string& format, const Device& device) {
  // Checked before allocating, so a refused size costs no memory.
  CheckCanvasSize(format, device);
  return AllocatePicture(device.width, device.height, 0);
}

// Files keep red in the low byte and blue in the third, the picture the other way round, so those
// two swap and green stays: 0x102030 becomes 0x302010 plus the opaque bits.
std::uint32_t Argb(std::uint32_t colorref) {
  return kOpaque | ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

// Halves go up for either sign, 2.5 to 3 and -2.5 to -2, so rounding does not change direction at
// zero.
double RoundPixel(double v) { return std::clamp(std::floor(v + 0.5), -kFar, kFar); }

// Extents are kept within bounds that keep every scale finite and non-zero.
bool SaneExtent(Point extent) {
  // Only the magnitude is bounded, since a negative extent is valid and mirrors its axis. The
  // isfinite test also refuses NaN.
  auto sane = [](double v) { return std::isfinite(v) && std::abs(v) >= 1e-6 && std::abs(v) <= 1e12; };
  return sane(extent.x) && sane(extent.y);
}

// A box with elliptic corners of radii (rx, ry); plain corners when either is
// 0. Clockwise on screen, like every ring built here.
Ring RoundedBox(double left, double top, double right, double bottom, double rx, double ry) {
  // Written as a negation so that a NaN edge, for which every comparison is false, gives the empty
  // ring too.
  if (!(right > left && bottom > top)) return {};
  // Larger radii would make opposite corner arcs overlap.
  rx = std::min(rx, (right - left) / 2);
  ry = std::min(ry, (bottom - top) / 2);
  if (rx <= 0 || ry <= 0) return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  // Chords within about 1/32 pixel of the true curve.
  const double radius = std::min(std::max(rx, ry), 1e7);
  // Each step turns by 1 / (2 * sqrt(r)), and the gap between chord and arc, about r * angle *
  // angle / 8, is then 1/32. Radius 100 takes ceil(31.4) = 32 steps; the cap of 1024 is reached at
  // a radius of about 106,000.
  const int steps = std::clamp(static_cast<int>(std::ceil(std::numbers::pi * std::sqrt(radius))), 2, 1024);
  const Point centres[] = {{right - rx, top + ry}, {right - rx, bottom - ry}, {left + rx, bottom - ry}, {left + rx, top + ry}};
  Ring ring;
  ring.reserve(4 * (steps + 1));
  // Corner 0 starts at -90 degrees, the top of the upper right arc because y grows downwards, and
  // each next corner starts a quarter turn later. The centres must keep this order or the ring
  // would cross itself.
  for (int corner = 0; corner < 4; ++corner) {
    const double start = (corner - 1) * std::numbers::pi / 2;
    for (int i = 0; i <= steps; ++i) {
      const double angle = start + (std::numbers::pi / 2) * i / steps;
      ring.push_back({centres[corner].x + rx * std::cos(angle), centres[corner].y + ry * std::sin(angle)});
    }
  }
  return ring;
}

// A box whose corner radii are half its sides is a circle; a radius of 0 gives an empty ring.
Ring Disc(Point centre, double radius) {
  return RoundedBox(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, radius, radius);
}

// The pieces of a thick stroke are filled together by the nonzero rule, which
// unites them only when all turn the same way.
Ring Clockwise(Ring ring) {
  // Twice the signed area by the shoelace formula. With y downwards, positive means clockwise on
  // screen: (0,0), (1,0), (1,1), (0,1) sums to 2.
  double area = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % ring.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(ring.begin(), ring.end());
  return ring;
}

// The rectangle around the line from a to b, reaching half to either side and lengthened at each
// end by its extend. The points must differ, because the direction is divided by their distance;
// Stroke skips equal neighbours.
Ring Segment(Point a, Point b, double half, double extend_a, double extend_b) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const double ux = (b.x - a.x) / length;
  const double uy = (b.y - a.y) / length;
  const Point from{a.x - ux * extend_a, a.y - uy * extend_a};
  const Point to{b.x + ux * extend_b, b.y + uy * extend_b};
  const double nx = -uy * half;
  const double ny = ux * half;
  return Clockwise({{from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}});
}

bool SamePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Works on picture coordinates, so the 8-pixel pattern lines up across neighbouring shapes. Pixel
// (11, 3) lies on a forward line, as 11 - 3 = 8. Codes other than 0 to 4 give the diagonal cross.
bool HatchCovers(std::uint32_t hatch, int x, int y) {
  const bool horizontal = y % 8 == 0;
  const bool vertical = x % 8 == 0;
  const bool forward = ((x - y) & 7) == 0;
  const bool backward = ((x + y) & 7) == 0;
  switch (hatch) {
    case 0: return horizontal;
    case 1: return vertical;
    case 2: return forward;
    case 3: return backward;
    case 4: return horizontal || vertical;
    default: return forward || backward;
  }
}

}  // namespace

void CheckCanvasSize(const std::string& format, const Device& device) {
  try {
    CheckPictureSize(device.width, device.height);
  } catch (const EInvalidGraphic& e) {
    // Thrown again so that the message starts with the file kind.
    throw EInvalidGraphic(format + ": " + e.what());
  }
  // The area limit applies on top of the general size check, which comes first.
  if (device.width * device.height > kMaxCanvasPixels) {
    throw EInvalidGraphic(format + ": picture size " + std::to_string(device.width) + " x " +
                          std::to_string(device.height) + " is too large for a metafile");
  }
}

// Members are initialised in the order the class declares them, so format_ must be declared ahead
// of picture_ and budget_, which read it. The parameter has been moved from by then.
Canvas::Canvas(std::string format, const Device& device)
    : format_(std::move(format)),
      device_(device),
      picture_(AllocateTransparent(format_, device)),
      budget_(format_, BudgetFor(device)) {
  picture_.has_mask = true;
  // Needs picture_ in place, as the clip starts out as the whole picture.
  ResetClip();
}

// Leaves the canvas without its pixels, so nothing may be painted afterwards.
Picture Canvas::TakePicture() { return std::move(picture_); }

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
    // An unknown mode changes nothing, not even map_mode.
    if (fixed == std::end(kFixed)) return;
    state_.window_ext = {1, 1};
    // With a window extent of 1 the viewport extent is the scale itself. At 4 pixels per
    // millimetre, mode 3 gives 0.04, so 1000 units span 40 pixels.
    state_.viewport_ext = {device_.pixels_per_mm_x * fixed->mm_per_unit, -device_.pixels_per_mm_y * fixed->mm_per_unit};
  }
  state_.map_mode = mode;
}

void Canvas::SetWindowExt(Point extent) {
  // In the text and fixed modes SetMapMode alone decides the extents. An extent out of bounds
  // keeps the previous one, so LogicalScale does not divide by zero.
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
  // Goes through SetWindowExt for its mode and range checks, so a numerator of 0 is dropped as
  // well. An extent of 100 scaled by 3 / 2 becomes 150.
  SetWindowExt({state_.window_ext.x * x_num / x_denom, state_.window_ext.y * y_num / y_denom});
}

void Canvas::ScaleViewportExt(double x_num, double x_denom, double y_num, double y_denom) {
  if (x_denom == 0 || y_denom == 0) return;
  SetViewportExt({state_.viewport_ext.x * x_num / x_denom, state_.viewport_ext.y * y_num / y_denom});
}

void Canvas::SetPolyFillMode(std::uint32_t mode) {
  // An unknown value keeps the mode set before.
  if (mode == kFillAlternate || mode == kFillWinding) state_.fill_mode = mode;
}

void Canvas::SetBkMode(std::uint32_t mode) {
  if (mode == kBackgroundTransparent || mode == kBackgroundOpaque) state_.background_mode = mode;
}

void Canvas::Select(const Object& object) {
  // Only the member that matches the object's kind is taken; an object of another kind changes
  // nothing.
  if (object.kind == Object::Kind::kPen) state_.pen = object.pen;
  if (object.kind == Object::Kind::kBrush) state_.brush = object.brush;
  if (object.kind == Object::Kind::kFont) state_.font = object.font;
}

void Canvas::SaveDc() {
  if (saved_.size() >= kMaxSavedStates) throw EInvalidGraphic(format_ + ": too many saved drawing states");
  // The copy takes in the mapping, the clip and the current position as well as pen, brush and
  // font, so a restore brings all of them back.
  saved_.push_back(state_);
}

void Canvas::RestoreDc(std::int32_t which) {
  const std::int64_t depth = static_cast<std::int64_t>(saved_.size());
  // A negative number counts back from the newest state, a positive one counts from 1. With 3
  // saved, -1 and 3 both give index 2, and 1 gives index 0. Zero and levels never saved are
  // ignored.
  const std::int64_t keep = which < 0 ? depth + which : std::int64_t{which} - 1;
  if (keep < 0 || keep >= depth) return;
  state_ = saved_[static_cast<std::size_t>(keep)];
  // Drops the restored state together with those saved after it.
  saved_.resize(static_cast<std::size_t>(keep));
}

void Canvas::IntersectClipRect(const Rect& rect) {
  const Rect r = ToPictureRect(rect);
  // Each left or top edge is clamped first, and its opposite edge then against the new value, so
  // the clip only shrinks and never turns inside out. A clip of 0 to 100 cut with 150 to 200
  // becomes 100 to 100, which is empty.
  state_.clip_left = static_cast<int>(std::clamp<double>(r.left, state_.clip_left, state_.clip_right));
  state_.clip_right = static_cast<int>(std::clamp<double>(r.right, state_.clip_left, state_.clip_right));
  state_.clip_top = static_cast<int>(std::clamp<double>(r.top, state_.clip_top, state_.clip_bottom));
  state_.clip_bottom = static_cast<int>(std::clamp<double>(r.bottom, state_.clip_top, state_.clip_bottom));
}

void Canvas::ResetClip() {
  state_.clip_left = state_.clip_top = 0;
  state_.clip_right = picture_.width;
  state_.clip_bottom = picture_.height;
}

// ---- Coordinates ----

Canvas::Scale Canvas::LogicalScale() const {
  double x = state_.viewport_ext.x / state_.window_ext.x;
  double y = state_.viewport_ext.y / state_.window_ext.y;
  // Both axes take the smaller scale but keep their own direction: 0.5 and -0.25 become 0.25 and
  // -0.25.
  if (state_.map_mode == kMapIsotropic) {
    const double s = std::min(std::abs(x), std::abs(y));
    x = std::copysign(s, x);
    y = std::copysign(s, y);
  }
  return {x * device_.scale_x, y * device_.scale_y};
}

Point Canvas::ToDevice(Point logical) const {
  // The window origin is subtracted before scaling. The viewport origin is already in viewport
  // units, so only the device scale applies to it. With window origin 100, extents 2000 to 500 and
  // a plain device, x = 300 maps to (300 - 100) * 0.25 = 50.
  const Scale s = LogicalScale();
  const double x = ((logical.x - state_.window_org.x) * s.x) + state_.viewport_org.x * device_.scale_x + device_.offset_x;
  const double y = ((logical.y - state_.window_org.y) * s.y) + state_.viewport_org.y * device_.scale_y + device_.offset_y;
  return {std::clamp(x, -kFar, kFar), std::clamp(y, -kFar, kFar)};
}

Point Canvas::ToPicture(Point logical) const {
  const Point p = ToDevice(logical);
  return {RoundPixel(p.x), RoundPixel(p.y)};
}

// Ordered so left <= right and top <= bottom, as the device sees it.
Rect Canvas::ToPictureRect(const Rect& logical) const {
  // Two corners are enough, because the mapping scales and shifts but does not turn. A negative
  // scale swaps them, hence the min and max.
  const Point a = ToPicture({logical.left, logical.top});
  const Point b = ToPicture({logical.right, logical.bottom});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool Canvas::HasPen() const { return (state_.pen.style & kPenStyleMask) != kPenNull; }
bool Canvas::HasBrush() const { return state_.brush.style != kBrushNull; }

int Canvas::PenPixels() const {
  // The horizontal scale alone sets the thickness for lines in every direction. The lower bound
  // keeps a pen of width 0 visible as one pixel, and the upper bound keeps the cast within int.
  const double pixels = std::abs(state_.pen.width * LogicalScale().x);
  return static_cast<int>(std::clamp(std::floor(pixels + 0.5), 1.0, 4.0 * kMaxPictureSide));
}

Rect Canvas::ClipBounds() const {
  return {static_cast<double>(state_.clip_left), static_cast<double>(state_.clip_top),
          static_cast<double>(state_.clip_right), static_cast<double>(state_.clip_bottom)};
}

bool Canvas::InClip(int x, int y) const {
  // The right and bottom edges are exclusive, so a clip with equal edges admits no pixel.
  return x >= state_.clip_left && x < state_.clip_right && y >= state_.clip_top && y < state_.clip_bottom;
}

// ---- Painting ----

// `colorref` as the files store colours.
void Canvas::FillSolid(std::span<const Ring> picture_rings, FillRule rule, std::uint32_t colorref) {
  Brush solid;
  solid.color = colorref;
  Fill(picture_rings, rule, solid);
}

void Canvas::Fill(std::span<const Ring> picture_rings, FillRule rule, const Brush& brush) {
  // The rings must already be in picture coordinates. They are not cut to the clip; each row and
  // span is cut as it arrives.
  const State& s = state_;
  const std::uint32_t color = Argb(brush.color);
  const std::uint32_t background = Argb(s.background);
  const bool opaque_gaps = s.background_mode == kBackgroundOpaque;
  FillRings(picture_rings, rule, picture_.width, picture_.height, budget_, [&](int y, std::span<const Span> spans) {
    if (y < s.clip_top || y >= s.clip_bottom) return;
    std::uint32_t* row = &picture_.At(0, y);
    for (const Span& span : spans) {
      const int x0 = std::max(span.x0, s.clip_left);
      const int x1 = std::min(span.x1, s.clip_right);
      if (x0 >= x1) continue;
      // The brush is chosen once per span: the pixel loops stay plain.
      if (brush.style == kBrushHatched) {
        for (int x = x0; x < x1; ++x) {
          // With a transparent background the pixels between hatch lines keep what was there.
          if (HatchCovers(brush.hatch, x, y)) row[x] = color;
          else if (opaque_gaps) row[x] = background;
        }
      } else if (brush.style == kBrushDibPattern && brush.pattern && !brush.pattern->Empty()) {
        // The tile is anchored at the picture's origin and not at the shape, so adjoining fills
        // match: from x0 = 13 an 8-pixel tile starts at its column 5. A pattern brush with no
        // usable tile takes the plain colour branch below.
        const Picture& tile = *brush.pattern;
        const std::uint32_t* tile_row = tile.pixels.data() + static_cast<std::size_t>(y % tile.height) * tile.width;
        int tx = x0 % tile.width;
        for (int x = x0; x < x1; ++x) {
          row[x] = kOpaque | tile_row[tx];
          if (++tx == tile.width) tx = 0;
        }
      } else {
        std::fill(row + x0, row + x1, color);
      }
    }
  });
}

void Canvas::FillDevice(std::span<const Ring> rings, std::uint32_t colorref) {
  // The rings skip the logical mapping, and under the nonzero rule overlapping ones that turn the
  // same way unite.
  FillSolid(rings, FillRule::kNonZero, colorref);
}

void Canvas::PaintCoverage(int y, int x0, int x1, std::uint8_t coverage, std::uint32_t colorref) {
  if (coverage == 0 || y < state_.clip_top || y >= state_.clip_bottom) return;
  x0 = std::max(x0, state_.clip_left);
  x1 = std::min(x1, state_.clip_right);
  if (x0 >= x1) return;
  // Charged after clipping, so only pixels inside the clip count.
  budget_.Spend(x1 - x0);
  const std::uint32_t color = Argb(colorref);
  std::uint32_t* row = &picture_.At(0, y);
  for (int x = x0; x < x1; ++x) {
    const std::uint32_t below = row[x];
    if ((below & kOpaque) == 0) {
      // An empty pixel has no colour to mix with, so it is either set fully, from a coverage of
      // 128, or left alone.
      if (coverage >= 128) row[x] = color;
      continue;
    }
    std::uint32_t mixed = kOpaque;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t top = (color >> shift) & 0xFF;
      const std::uint32_t bottom = (below >> shift) & 0xFF;
      // A weighted mean per channel, where adding 127 rounds to the nearest: 200 over 100 at
      // coverage 128 gives (25600 + 12700 + 127) / 255 = 150.
      mixed |= ((top * coverage + bottom * (255 - coverage) + 127) / 255) << shift;
    }
    row[x] = mixed;
  }
}

void Canvas::Stroke(std::span<const Point> logical, bool closed) {
  if (!HasPen() || logical.empty()) return;
  std::vector<Point> points;
  points.reserve(logical.size() + 1);
  for (const Point& p : logical) points.push_back(ToPicture(p));
  // Repeating the first point makes the closing side an ordinary segment; the reserve above has
  // room for it.
  if (closed) points.push_back(points.front());
  const std::uint32_t color = Argb(state_.pen.color);
  const int width = PenPixels();
  // One-pixel lines are traced directly and use neither caps nor joins.
  if (width <= 1) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      TraceLine(points[i], points[i + 1], picture_.width, picture_.height, budget_, [&](int x, int y) {
        if (InClip(x, y)) Paint(x, y, color);
      });
    }
    return;
  }
  const double half = width / 2.0;
  // Zero is the round cap, drawn as a disc on each open end. The square cap lengthens the end
  // segments by half the width, and any other value ends the line flat at its point.
  const std::uint32_t cap = state_.pen.style & kPenEndCapMask;
  const double extend = cap == kPenEndCapSquare ? half : 0;
  std::vector<Ring> pieces;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool end = !closed && (i == 0 || i + 1 == points.size());
    // Inner points, and every point of a closed line, get a disc whatever the cap, which makes the
    // joins round.
    if (!end || cap == 0) pieces.push_back(Disc(points[i], half));
    // Equal neighbours have no direction to build a segment from. Their discs remain, so a
    // round-capped line back to its own start shows as a dot.
    if (i + 1 < points.size() && !SamePoint(points[i], points[i + 1])) {
      const bool first = !closed && i == 0;
      const bool last = !closed && i + 2 == points.size();
      pieces.push_back(Segment(points[i], points[i + 1], half, first ? extend : 0, last ? extend : 0));
    }
  }
  // Filled in one call, so pixels where discs and segments overlap are painted once.
  FillSolid(pieces, FillRule::kNonZero, state_.pen.color);
}

// Rectangles, rounded rectangles and ellipses: the fill covers the pixel
// centres of columns l..r-1, the pen is centred on the edge pixels (or lies
// inside them for an inside-frame pen).
void Canvas::DrawBox(const Rect& logical, Point radius, bool ellipse) {
  const Rect r = ToPictureRect(logical);
  // Edges at 10 and 20 give a fill from 9.5 to 19.5, which takes in the whole coordinates 10 to
  // 19.
  Rect fill{r.left - 0.5, r.top - 0.5, r.right - 0.5, r.bottom - 0.5};
  if (ellipse) radius = {(fill.right - fill.left) / 2, (fill.bottom - fill.top) / 2};
  if (HasBrush()) {
    const Ring ring = RoundedBox(fill.left, fill.top, fill.right, fill.bottom, radius.x, radius.y);
    if (!ring.empty()) Fill(std::span(&ring, 1), FillRule::kEvenOdd, state_.brush);
  }
  if (!HasPen()) return;
  const double width = PenPixels();
  const bool inside = (state_.pen.style & kPenStyleMask) == kPenInsideFrame;
  // The distance from the fill's edge in to the middle of the pen: half a pixel reaches the edge
  // pixel's centre, half the pen's width keeps the whole pen inside.
  const double inset = inside ? width / 2 : 0.5;
  auto grown = [&](double by) {
    // A radius no larger than the inset gives square corners on both outlines; otherwise the
    // radius grows or shrinks with the outline, so the band keeps its thickness round the curve.
    const double rx = radius.x - inset > 0 ? std::max(0.0, radius.x - inset + by) : 0;
    const double ry = radius.y - inset > 0 ? std::max(0.0, radius.y - inset + by) : 0;
    return RoundedBox(fill.left + inset - by, fill.top + inset - by, fill.right - inset + by, fill.bottom - inset + by, rx, ry);
  };
  // The even-odd rule leaves the band between the outer and inner outlines. A pen 4 wide on an
  // edge at 10 covers 9.5 + 0.5 - 2 = 8 to 12. When no room is left inside, the inner ring is
  // empty and the frame fills solid.
  std::vector<Ring> frame{grown(width / 2), grown(-width / 2)};
  FillSolid(frame, FillRule::kEvenOdd, state_.pen.color);
}

// ---- Drawing ----

void Canvas::LineTo(Point to) {
  // The position is kept in logical units, so a mapping changed between two lines also moves where
  // the second one starts.
  const Point line[] = {state_.position, to};
  Stroke(line, false);
  state_.position = to;
}

void Canvas::Rectangle(const Rect& rect) { DrawBox(rect, {0, 0}, false); }

void Canvas::Ellipse(const Rect& rect) { DrawBox(rect, {0, 0}, true); }

void Canvas::RoundRect(const Rect& rect, Point corner) {
  const Scale s = LogicalScale();
  // The corner gives the full width and height of the corner ellipse, hence the halves. It is a
  // size, so it is scaled without the origins.
  DrawBox(rect, {std::abs(corner.x * s.x) / 2, std::abs(corner.y * s.y) / 2}, false);
}

void Canvas::Polygon(std::span<const Point> points) {
  const Ring ring(points.begin(), points.end());
  PolyPolygon(std::span(&ring, 1));
}

void Canvas::Polyline(std::span<const Point> points) { Stroke(points, false); }

void Canvas::PolylineTo(std::span<const Point> points) {
  if (points.empty()) return;
  std::vector<Point> path{state_.position};
  path.insert(path.end(), points.begin(), points.end());
  Stroke(path, false);
  state_.position = points.back();
}

void Canvas::PolyPolygon(std::span<const Ring> rings) {
  if (HasBrush()) {
    std::vector<Ring> picture_rings;
    for (const Ring& ring : rings) {
      Ring& out = picture_rings.emplace_back();
      for (const Point& p : ring) out.push_back(ToPicture(p));
    }
    // All rings are filled in one call, so under the even-odd rule a ring inside another cuts a
    // hole. The outlines follow, to lie on top of the fill.
    Fill(picture_rings, state_.fill_mode == kFillWinding ? FillRule::kNonZero : FillRule::kEvenOdd, state_.brush);
  }
  for (const Ring& ring : rings) Stroke(ring, true);
}

void Canvas::PolyPolyline(std::span<const Ring> rings) {
  for (const Ring& ring : rings) Stroke(ring, false);
}

void Canvas::PolyBezier(std::span<const Point> points) {
  // Neighbouring curves share an end point, so 7 points make 2 curves. Points left over after the
  // last whole curve are ignored.
  for (std::size_t i = 0; i + 3 < points.size(); i += 3) {
    const Point* c = &points[i];
    // The control polygon is at least as long as the curve, so one step per 4 pixels of it keeps
    // the pieces that short on average, up to the cap: 100 pixels take 25 steps.
    double length = 0;
    for (int k = 0; k < 3; ++k) {
      const Point a = ToPicture(c[k]);
      const Point b = ToPicture(c[k + 1]);
      length += std::hypot(b.x - a.x, b.y - a.y);
    }
    // Each curve is stroked on its own (its pieces overlap harmlessly), so
    // the flattened points never pile up.
    const int steps = std::clamp(static_cast<int>(std::ceil(length / 4)), 1, 64);
    std::vector<Point> path;
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const double u = 1 - t;
      // The cubic Bernstein weights, which sum to 1. The curve is worked out in logical units
      // because Stroke does the mapping.
      const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      path.push_back({w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x,
                      w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y});
    }
    Stroke(path, false);
  }
}

void Canvas::PolyBezierTo(std::span<const Point> points) {
  if (points.size() < 3) return;
  std::vector<Point> path{state_.position};
  path.insert(path.end(), points.begin(), points.end());
  PolyBezier(path);
  // The position moves to the end of the last whole curve, not to a leftover point. With 7 points
  // the index is 6, since path[0] is the old position.
  state_.position = path[1 + (points.size() / 3) * 3 - 1];
}

void Canvas::PatternBlit(const Rect& dest, std::uint32_t rop) {
  const Rect r = ToPictureRect(dest);
  const Ring ring{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  // The third byte alone picks the operation; the low word is not compared.
  const std::uint32_t code = (rop >> 16) & 0xFF;
  if (code == ((kRopPatternCopy >> 16) & 0xFF)) {
    if (HasBrush()) Fill(std::span(&ring, 1), FillRule::kEvenOdd, state_.brush);
  } else if (code == 0x00 || code == 0xFF) {
    FillSolid(std::span(&ring, 1), FillRule::kEvenOdd, code == 0 ? 0 : 0xFFFFFF);
  }
}

void Canvas::StretchBitmap(const Rect& dest, const Rect& source, const Picture& bitmap, std::uint32_t rop) {
  if (((rop >> 16) & 0xFF) != ((kRopSourceCopy >> 16) & 0xFF) || bitmap.Empty()) return;
  // Left unordered on purpose: the signed differences further down mirror the bitmap when the
  // destination runs backwards.
  const Point a = ToPicture({dest.left, dest.top});
  const Point b = ToPicture({dest.right, dest.bottom});
  if (a.x == b.x || a.y == b.y) return;
  const int x0 = static_cast<int>(std::max<double>(std::min(a.x, b.x), state_.clip_left));
  const int x1 = static_cast<int>(std::min<double>(std::max(a.x, b.x), state_.clip_right));
  const int y0 = static_cast<int>(std::max<double>(std::min(a.y, b.y), state_.clip_top));
  const int y1 = static_cast<int>(std::min<double>(std::max(a.y, b.y), state_.clip_bottom));
  const double source_width = source.right - source.left;
  const double source_height = source.bottom - source.top;
  for (int y = y0; y < y1; ++y) {
    // The extra 1 charges for a row even when the clip leaves it no columns, so a tall blit
    // outside the clip still spends.
    budget_.Spend(std::max(0, x1 - x0) + 1);
    const double v = (y + 0.5 - a.y) / (b.y - a.y);
    const double sy = std::floor(source.top + v * source_height);
    // A source rectangle may reach beyond the bitmap; the pixels that fall there are left
    // unpainted.
    if (sy < 0 || sy >= bitmap.height) continue;
    for (int x = x0; x < x1; ++x) {
      // Samples at the pixel's centre. With 4 source columns over 8 pixels, the third pixel has u
      // = 2.5 / 8 and takes column floor(1.25) = 1.
      const double u = (x + 0.5 - a.x) / (b.x - a.x);
      const double sx = std::floor(source.left + u * source_width);
      if (sx < 0 || sx >= bitmap.width) continue;
      Paint(x, y, kOpaque | bitmap.At(static_cast<int>(sx), static_cast<int>(sy)));
    }
  }
}

}  // namespace platform::metafile
