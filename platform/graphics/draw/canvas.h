#pragma once
// The drawing side shared by the WMF and EMF decoders: a device context (map
// mode, window and viewport, world transform, selected pen and brush, fill
// and background modes, clipping, the path, saved states) over a transparent
// picture, and the shapes the records draw. The decoders only parse records
// and call in here. Private to platform/graphics.
//
// The picture covers the device area it shows: its pixel (x, y) is the
// square from (x, y) to (x + 1, y + 1) of the mapped coordinates. Shapes
// drawn by their own records follow the usual device rules without
// smoothing: points are rounded to whole pixels; a rectangle, ellipse or
// rounded rectangle from (l, t) to (r, b) covers columns l..r-1 and rows
// t..b-1 with its pen centred on its edge pixels; a one-pixel line leaves out
// its last pixel. Paths, as drawing programs write their art, keep their
// points to the sub-pixel, flatten curves to within a quarter pixel and are
// drawn smooth (edges mix with what lies below; partly covered pixels keep
// partial transparency while drawing goes on, so edges over nothing add up,
// and the finished picture shows the pixels covered half or more, as it has
// no partial transparency). So are lines and polygons given in units finer than a
// pixel, as drawing programs export them. Pen widths scale with the map mode and the world transform
// (width 0 is always one pixel), rounded to whole pixels outside paths. One-pixel pens and extended geometric pens
// draw their dashes; wider plain pens draw solid. What nothing paints stays
// transparent.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/draw/drawing_objects.h"
#include "platform/graphics/draw/path.h"
#include "platform/graphics/draw/rasterizer.h"
#include "platform/graphics/draw/region.h"
#include "platform/graphics/draw/shapes.h"
#include "platform/graphics/picture/picture.h"

namespace platform::metafile {

inline constexpr std::uint32_t kMapText = 1;
inline constexpr std::uint32_t kMapIsotropic = 7;
inline constexpr std::uint32_t kMapAnisotropic = 8;

inline constexpr std::uint32_t kFillAlternate = 1;
inline constexpr std::uint32_t kFillWinding = 2;
inline constexpr std::uint32_t kBackgroundTransparent = 1;
inline constexpr std::uint32_t kBackgroundOpaque = 2;
inline constexpr std::uint32_t kArcClockwise = 2;

// How a world transform record changes the transform there is.
inline constexpr std::uint32_t kTransformIdentity = 1;
inline constexpr std::uint32_t kTransformLeft = 2;   // the new one first
inline constexpr std::uint32_t kTransformRight = 3;  // the new one after
inline constexpr std::uint32_t kTransformSet = 4;

// The point kinds of a point-and-kind drawing.
inline constexpr std::uint8_t kPointCloseFigure = 0x01;
inline constexpr std::uint8_t kPointLineTo = 0x02;
inline constexpr std::uint8_t kPointBezierTo = 0x04;
inline constexpr std::uint8_t kPointMoveTo = 0x06;

// The raster operations played; others leave the picture as it is.
inline constexpr std::uint32_t kRopSourceCopy = 0x00CC0020;
inline constexpr std::uint32_t kRopPatternCopy = 0x00F00021;

// A metafile's canvas is smaller than a picture may be: every pixel of it is
// drawn, so its size bounds the drawing work as well as the memory (64 MB).
inline constexpr std::int64_t kMaxCanvasPixels = 16ll * 1024 * 1024;
// The drawing budget, in passes over the whole canvas (see WorkBudget).
inline constexpr std::int64_t kBudgetPasses = 4;

// How the file's device relates to the picture.
struct Device {
  // The picture size; one beyond the limits is refused.
  std::int64_t width = 1;
  std::int64_t height = 1;
  // picture pixel = device unit * scale + offset
  double scale_x = 1;
  double scale_y = 1;
  double offset_x = 0;
  double offset_y = 0;
  // For the map modes with fixed units (0.1 mm, twips, ...).
  double pixels_per_mm_x = 96 / 25.4;
  double pixels_per_mm_y = 96 / 25.4;
  // The picture size the drawing budget is reckoned from when not 0: a
  // one-pixel canvas that checks a file's records gets the real one's.
  std::int64_t budget_pixels = 0;
};

// Refuses a canvas size the limits do not allow, as the canvas itself would,
// without allocating it.
void CheckCanvasSize(const std::string& format, const Device& device);

// Plays a metafile's records (`play` draws them on a canvas for the device it
// is given) once on a one-pixel canvas first, which costs little, so damage
// anywhere in the file is found before the full canvas is made and drawn on.
template <class Play>
auto PlayCheckedFirst(const std::string& format, const Device& device, Play play) {
  CheckCanvasSize(format, device);
  Device check = device;
  check.width = check.height = 1;
  check.budget_pixels = device.width * device.height;
  play(check);
  return play(device);
}

using Rect = BoxF;

class Canvas {
 public:
  // `format` names the file kind in errors ("WMF", "EMF").
  Canvas(std::string format, const Device& device);

  // Device context. Extents of 0 and unknown modes are ignored as the
  // system ignores them.
  void SetMapMode(std::uint32_t mode);
  void SetWindowOrg(Point origin) { state_.window_org = origin; }
  void SetViewportOrg(Point origin) { state_.viewport_org = origin; }
  void OffsetWindowOrg(Point by);
  void OffsetViewportOrg(Point by);
  void SetWindowExt(Point extent);
  void SetViewportExt(Point extent);
  void ScaleWindowExt(double x_num, double x_denom, double y_num, double y_denom);
  void ScaleViewportExt(double x_num, double x_denom, double y_num, double y_denom);
  void SetPolyFillMode(std::uint32_t mode);
  void SetBkMode(std::uint32_t mode);
  void SetBkColor(std::uint32_t color) { state_.background = color; }
  void SetMiterLimit(double limit);
  void SetArcDirection(std::uint32_t direction) { state_.clockwise_arcs = direction == kArcClockwise; }
  // Transforms that are not finite, or so large that drawing with them
  // would overflow, are ignored.
  void SetWorldTransform(const Affine& transform);
  void ModifyWorldTransform(const Affine& transform, std::uint32_t mode);
  void Select(const Object& object);
  // The whole state: mapping, objects, modes, clipping and path.
  void SaveDc();
  // Negative: that many states back; positive: the state of that SaveDc.
  void RestoreDc(std::int32_t which);

  // Clipping. A rectangle is in logical units; the region's rectangles are
  // in the file's device units. Unknown modes are ignored.
  void IntersectClipRect(const Rect& rect);
  void ExcludeClipRect(const Rect& rect);
  void OffsetClip(Point by);
  void SelectClipRegion(std::span<const Rect> device_rects, std::uint32_t mode);
  void ResetClip() { state_.clip.reset(); }

  // Paths: between BeginPath and EndPath the drawing calls below add to the
  // path instead of drawing; the path is then filled, stroked or made the
  // clipping, which uses it up.
  void BeginPath();
  void EndPath() { state_.in_path = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void SelectClipPath(std::uint32_t mode);

  // Drawing, in logical units.
  void MoveTo(Point to);
  void LineTo(Point to);
  void Rectangle(const Rect& rect);
  void RoundRect(const Rect& rect, Point corner);
  void Ellipse(const Rect& rect);
  void Polygon(std::span<const Point> points);
  void Polyline(std::span<const Point> points);
  // A polyline from the current position, which moves to its last point.
  void PolylineTo(std::span<const Point> points);
  void PolyPolygon(std::span<const Ring> rings);
  void PolyPolyline(std::span<const Ring> rings);
  // Cubic curves: a start point, then three points (two controls and an end)
  // for each curve.
  void PolyBezier(std::span<const Point> points);
  // The same from the current position, which moves to the last end point.
  void PolyBezierTo(std::span<const Point> points);
  // A line from the current position to where the arc of the ellipse in
  // `box` starts (at the ray from its centre to `start`), then the arc
  // (counter-clockwise unless set otherwise) to the ray through `end`,
  // where the current position ends.
  void ArcTo(const Rect& box, Point start, Point end);
  // Lines and curves given point by point with their kinds (kPoint*).
  void PolyDraw(std::span<const Point> points, std::span<const std::uint8_t> kinds);
  // A raster operation without a source over `dest` (pattern copy paints
  // the brush; blackness and whiteness paint black and white).
  void PatternBlit(const Rect& dest, std::uint32_t rop);
  // Stretches `source` (pixels of `bitmap` counted from its top-left) onto
  // `dest`; a negative width or height mirrors. Only a source copy is
  // played.
  void StretchBitmap(const Rect& dest, const Rect& source, const Picture& bitmap, std::uint32_t rop);

  // Work done outside the canvas for the drawing (decoding a bitmap, text),
  // taken from the same budget.
  void Spend(std::int64_t units) { budget_.Spend(units); }

  // Text state; metafile/text lays out and draws the text itself through
  // the calls below.
  void SetTextColor(std::uint32_t color) { state_.text_color = color; }
  void SetTextAlign(std::uint32_t align) { state_.text_align = align; }
  const Font& SelectedFont() const { return state_.font; }
  std::uint32_t TextColor() const { return state_.text_color; }
  std::uint32_t TextAlign() const { return state_.text_align; }
  bool OpaqueBackground() const { return state_.background_mode == kBackgroundOpaque; }
  std::uint32_t BackgroundColor() const { return state_.background; }
  Point Position() const { return state_.position; }
  // A logical point on the picture, unrounded.
  Point ToDevice(Point logical) const;
  // The picture pixels [left, right) x [top, bottom) that drawing may reach.
  Rect ClipBounds() const;
  // Fills picture-pixel rings (nonzero rule) under the clip.
  void FillDevice(std::span<const Ring> rings, std::uint32_t colorref);
  // Paints `colorref` over pixels [x0, x1) of row `y` under the clip, each
  // pixel covered to `coverage` (of 255), blended over what is there (see
  // TakePicture for what partly covers nothing).
  void PaintCoverage(int y, int x0, int x1, std::uint8_t coverage, std::uint32_t colorref);

  // The picture, each pixel opaque when covered half or more, else
  // transparent.
  Picture TakePicture();

 private:
  struct State {
    std::uint32_t map_mode = kMapText;
    Point window_org, window_ext{1, 1}, viewport_org, viewport_ext{1, 1};
    Affine world;
    Pen pen;
    Brush brush;
    std::uint32_t fill_mode = kFillAlternate;
    std::uint32_t background_mode = kBackgroundOpaque;
    std::uint32_t background = 0xFFFFFF;
    double miter_limit = 10;
    bool clockwise_arcs = false;
    Point position;
    Font font;
    std::uint32_t text_color = 0;
    std::uint32_t text_align = 0;
    // Shared by the saved states that hold the same clipping; none clips
    // nothing.
    std::shared_ptr<const Region> clip;
    Path path;
    bool in_path = false;
  };
  struct Scale {
    double x, y;
  };

  // Coordinates.
  Scale LogicalScale() const;
  Affine LogicalToPicture() const;
  // Picture coordinates: unrounded, with a pixel from (x, y) to (x + 1,
  // y + 1); rounded to pixel corners; to the raster, which samples pixel
  // centres at whole numbers.
  Point ToPictureArea(Point logical) const;
  Point ToPicture(Point logical) const;
  Point ToPictureExact(Point logical) const;
  Rect ToPictureRect(const Rect& logical) const;
  // The picture's pixels per logical unit of a pen or dash length.
  double PenScale() const;
  // A logical unit smaller than a pixel each way: the file holds its points
  // more finely than the picture shows them (a drawing program's export,
  // shown smaller), so its lines and polygons are drawn as paths are,
  // smooth and to the sub-pixel, not snapped to whole pixels.
  bool FineUnits() const;
  bool HasPen() const;
  bool HasBrush() const;

  // Clipping.
  void CombineClip(const Region& region, RegionMode mode);
  Region RectRegion(const Rect& logical);
  // Calls `visit(x0, x1)` for each run of row y within [x0, x1) that the
  // picture and the clipping hold.
  template <class Visit>
  void ClipRow(int y, int x0, int x1, Visit visit) const;

  // Painting, in picture pixels. Paths are drawn smooth: edge pixels mix
  // with what they are drawn over, transparent or not.
  void Fill(std::span<const Ring> picture_rings, FillRule rule, const Brush& brush);
  void FillSmooth(std::span<const Ring> picture_rings, FillRule rule, const Brush& brush);
  void FillSolid(std::span<const Ring> picture_rings, FillRule rule, std::uint32_t colorref, bool smooth = false);
  void StrokePicture(std::span<const Point> points, bool closed, bool smooth = false);
  std::vector<double> DashPattern(double width_pixels, bool thin) const;
  void Stroke(std::span<const Point> logical, bool closed);
  // A path's figures; not smooth, they are rounded to whole pixels first.
  void StrokeFigures(const Path& path, bool smooth);
  void DrawBox(const Rect& logical, Point corner, bool ellipse);
  void Paint(int x, int y, std::uint32_t color) { picture_.At(x, y) = color; }

  // Path building, in logical units.
  bool Building() const { return state_.in_path; }
  // A rectangle, rounded rectangle or ellipse as a closed figure in picture
  // pixels, running as the arc direction says.
  Ring BoxFigure(const Rect& logical, Point corner, bool ellipse);
  // Points for a smooth path are raster points, else picture points.
  Point PathPoint(Point logical, bool smooth) const {
    return smooth ? ToPictureExact(logical) : ToPictureArea(logical);
  }
  void AddCurves(Path& path, Point from, std::span<const Point> controls, bool smooth);
  void AddArc(Path& path, const Rect& box, Point start, Point end, bool smooth);
  // Charges the points added to the path and refuses a path grown too long.
  void CheckPath(std::size_t points_before);
  FillRule PathRule() const;
  void EndUse() {
    state_.path = {};
    state_.in_path = false;
  }

  std::string format_;
  Device device_;
  Picture picture_;
  WorkBudget budget_;
  State state_;
  std::vector<State> saved_;
  std::size_t saved_path_points_ = 0;
};

template <class Visit>
void Canvas::ClipRow(int y, int x0, int x1, Visit visit) const {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, picture_.width);
  if (y < 0 || y >= picture_.height || x0 >= x1) return;
  if (state_.clip) state_.clip->Clip(y, x0, x1, visit);
  else visit(x0, x1);
}

}  // namespace platform::metafile
