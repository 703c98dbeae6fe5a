// The canvas's painting: fills plain and smooth, lines wide, thin and
// dashed, the shapes of the drawing records and bitmaps.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/graphics/draw/canvas.h"
#include "platform/graphics/draw/stroke.h"

namespace platform::metafile {
namespace {

std::uint32_t Argb(std::uint32_t colorref) {
  return kOpaque | ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

// Lays `paint` (opaque) over `pixel` covering `coverage` of it. Pixels keep
// partial transparency while the drawing goes on, so faint edges and thin
// lines over nothing add up where they overlap; the finished picture is cut
// to opaque or transparent (Canvas::TakePicture).
void Blend(std::uint32_t& pixel, std::uint32_t paint, float coverage) {
  if (coverage >= 0.999f) {
    pixel = paint;
    return;
  }
  const float under = static_cast<float>(pixel >> 24) / 255 * (1 - coverage);
  const float alpha = coverage + under;
  if (alpha <= 0) return;
  std::uint32_t mixed = static_cast<std::uint32_t>(alpha * 255 + 0.5f) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const float below = static_cast<float>((pixel >> shift) & 0xFF);
    const float over = static_cast<float>((paint >> shift) & 0xFF);
    mixed |= static_cast<std::uint32_t>((over * coverage + below * under) / alpha + 0.5f) << shift;
  }
  pixel = mixed;
}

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

// ---- Painting ----

// `colorref` as the files store colours.
void Canvas::FillSolid(std::span<const Ring> picture_rings, FillRule rule, std::uint32_t colorref, bool smooth) {
  Brush solid;
  solid.color = colorref;
  if (smooth) FillSmooth(picture_rings, rule, solid);
  else Fill(picture_rings, rule, solid);
}

void Canvas::Fill(std::span<const Ring> picture_rings, FillRule rule, const Brush& brush) {
  const State& s = state_;
  const std::uint32_t color = Argb(brush.color);
  const std::uint32_t background = Argb(s.background);
  const bool opaque_gaps = s.background_mode == kBackgroundOpaque;
  FillRings(picture_rings, rule, picture_.width, picture_.height, budget_, [&](int y, std::span<const Span> spans) {
    std::uint32_t* row = &picture_.At(0, y);
    for (const Span& span : spans) {
      ClipRow(y, span.x0, span.x1, [&](int x0, int x1) {
        // The brush is chosen once per run: the pixel loops stay plain.
        if (brush.style == kBrushHatched) {
          for (int x = x0; x < x1; ++x) {
            if (HatchCovers(brush.hatch, x, y)) row[x] = color;
            else if (opaque_gaps) row[x] = background;
          }
        } else if (brush.style == kBrushDibPattern && brush.pattern && !brush.pattern->Empty()) {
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
      });
    }
  });
}

void Canvas::FillSmooth(std::span<const Ring> picture_rings, FillRule rule, const Brush& brush) {
  const std::uint32_t color = Argb(brush.color);
  const std::uint32_t background = Argb(state_.background);
  const bool opaque_gaps = state_.background_mode == kBackgroundOpaque;
  const bool pattern = brush.style == kBrushDibPattern && brush.pattern && !brush.pattern->Empty();
  // The brush's colour at a pixel; false where a hatch leaves it be.
  auto brush_at = [&](int x, int y, std::uint32_t& out) {
    if (brush.style == kBrushHatched) {
      out = HatchCovers(brush.hatch, x, y) ? color : background;
      return out == color || opaque_gaps;
    }
    out = pattern ? kOpaque | brush.pattern->At(x % brush.pattern->width, y % brush.pattern->height) : color;
    return true;
  };
  FillRingsSmooth(picture_rings, rule, picture_.width, picture_.height, budget_,
                  [&](int y, int x0, std::span<const float> coverage) {
                    std::uint32_t* row = &picture_.At(0, y);
                    ClipRow(y, x0, x0 + static_cast<int>(coverage.size()), [&](int from, int to) {
                      for (int x = from; x < to; ++x) {
                        const float c = coverage[static_cast<std::size_t>(x - x0)];
                        std::uint32_t paint;
                        if (c <= 0 || !brush_at(x, y, paint)) continue;
                        Blend(row[x], paint, c);
                      }
                    });
                  });
}

// Dash and gap lengths in pixels, nothing for a solid line. One-pixel
// lines use the device's fixed lengths, geometric pens lengths in widths.
std::vector<double> Canvas::DashPattern(double width_pixels, bool thin) const {
  const Pen& pen = state_.pen;
  const std::uint32_t style = pen.style & kPenStyleMask;
  if (!thin && !(pen.style & kPenGeometric)) return {};
  std::vector<double> pattern;
  const double unit = thin ? 1 : width_pixels;
  switch (style) {
    case kPenDash: pattern = thin ? std::vector<double>{18, 6} : std::vector<double>{3, 1}; break;
    case kPenDot: pattern = thin ? std::vector<double>{3, 3} : std::vector<double>{1, 1}; break;
    case kPenDashDot: pattern = thin ? std::vector<double>{9, 6, 3, 6} : std::vector<double>{3, 1, 1, 1}; break;
    case kPenDashDotDot:
      pattern = thin ? std::vector<double>{9, 3, 3, 3, 3, 3} : std::vector<double>{3, 1, 1, 1, 1, 1};
      break;
    case kPenAlternate:
      if (thin) pattern = {1, 1};
      break;
    case kPenUserStyle: {
      const double scale = thin ? 1 : PenScale();
      for (double d : pen.dashes) pattern.push_back(d * scale);
      if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), pattern.begin(), pattern.end());
      break;
    }
    default: break;
  }
  if (style != kPenUserStyle) {
    for (double& d : pattern) d *= unit;
  }
  double total = 0;
  for (double d : pattern) total += d;
  // Dashes finer than a pixel, or lengths that are not numbers, draw solid.
  if (!(total >= 2 && std::isfinite(total))) return {};
  return pattern;
}

void Canvas::StrokePicture(std::span<const Point> points, bool closed, bool smooth) {
  if (!HasPen() || points.empty()) return;
  const Pen& pen = state_.pen;
  const double exact = std::clamp(std::abs(pen.width) * PenScale(), 0.0, 4.0 * kMaxPictureSide);
  // The device draws whole pixels wide; a smooth line keeps its width.
  const double width = smooth ? exact : std::floor(exact + 0.5);
  const bool thin = !(exact >= 1.5);
  const std::vector<double> pattern = DashPattern(width, thin);
  StrokeStyle style;
  // A smooth line under a pixel wide is drawn a pixel wide, so it shows;
  // but a geometric pen under half a pixel wide only tints what it crosses,
  // as it would at a finer resolution (over nothing it shows only where
  // such lines add up). So does a pen given a width in units finer than a
  // pixel: a hairline there.
  const bool sized = (pen.style & kPenGeometric) || (pen.width != 0 && FineUnits());
  const bool faint = smooth && sized && width < 0.5;
  style.width = faint ? width : std::max(width, 1.0);
  const std::uint32_t cap = pen.style & kPenEndCapMask;
  const std::uint32_t join = pen.style & kPenJoinMask;
  style.cap = cap == kPenEndCapSquare ? Cap::kSquare : cap == kPenEndCapFlat ? Cap::kFlat : Cap::kRound;
  style.join = join == kPenJoinBevel ? Join::kBevel : join == kPenJoinMiter ? Join::kMiter : Join::kRound;
  style.miter_limit = state_.miter_limit;

  const std::uint32_t color = Argb(pen.color);
  auto paint = [&](int x, int y) { ClipRow(y, x, x + 1, [&](int, int) { Paint(x, y, color); }); };
  // The outline's pieces are filled a batch at a time, so a long line's
  // memory stays bounded; smoothed, batches that overlap mix twice there.
  constexpr std::size_t kBatchPoints = std::size_t{1} << 18;
  std::vector<Ring> pieces;
  std::size_t batched = 0;
  auto flush = [&] {
    FillSolid(pieces, FillRule::kNonZero, pen.color, smooth);
    pieces.clear();
    batched = 0;
  };
  // Each piece is made, clipped and sorted on its own: a few units more
  // than its points.
  constexpr std::int64_t kPieceCost = 16;
  const RingSink piece = [&](Ring&& ring) {
    budget_.Spend(static_cast<std::int64_t>(ring.size()) + kPieceCost);
    batched += ring.size();
    pieces.push_back(std::move(ring));
    if (batched >= kBatchPoints) flush();
  };
  auto draw = [&](std::span<const Point> line, bool line_closed) {
    if (!thin || smooth) {
      StrokeOutline(line, line_closed, style, piece);
      return;
    }
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      TraceLine(line[i], line[i + 1], picture_.width, picture_.height, budget_, paint);
    }
    if (line_closed && line.size() > 1)
      TraceLine(line.back(), line.front(), picture_.width, picture_.height, budget_, paint);
  };
  if (pattern.empty()) {
    draw(points, closed);
  } else {
    const double margin = style.width / 2 + 2;
    const Box visible{-margin, -margin, picture_.width + margin, picture_.height + margin};
    SplitDashes(points, closed, pattern, visible, budget_, [&](Ring&& dash) { draw(dash, false); });
  }
  if (!pieces.empty()) flush();
}

void Canvas::Stroke(std::span<const Point> logical, bool closed) {
  if (!HasPen() || logical.empty()) return;
  const bool smooth = FineUnits();
  std::vector<Point> points;
  points.reserve(logical.size());
  for (const Point& p : logical) points.push_back(smooth ? ToPictureExact(p) : ToPicture(p));
  StrokePicture(points, closed, smooth);
}

void Canvas::StrokeFigures(const Path& path, bool smooth) {
  for (const Figure& figure : path.figures()) {
    if (smooth) {
      StrokePicture(figure.points, figure.closed, true);
      continue;
    }
    Ring rounded;
    rounded.reserve(figure.points.size());
    for (const Point& p : figure.points) rounded.push_back({RoundPixel(p.x), RoundPixel(p.y)});
    StrokePicture(rounded, figure.closed);
  }
}

// Rectangles, rounded rectangles and ellipses: the fill covers the pixel
// centres of columns l..r-1, the pen is centred on the edge pixels (or lies
// inside them for an inside-frame pen). Turned by the world transform, they
// are drawn as their figures are.
void Canvas::DrawBox(const Rect& logical, Point corner, bool ellipse) {
  if (Building()) {
    const std::size_t before = state_.path.point_count();
    state_.path.AddClosed(BoxFigure(logical, corner, ellipse));
    CheckPath(before);
    return;
  }
  if (!LogicalToPicture().AxisAligned()) {
    const Ring figure = BoxFigure(logical, corner, ellipse);
    if (HasBrush()) Fill(std::span(&figure, 1), FillRule::kNonZero, state_.brush);
    StrokePicture(figure, true);
    return;
  }
  const Rect r = ToPictureRect(logical);
  Rect fill{r.left - 0.5, r.top - 0.5, r.right - 0.5, r.bottom - 0.5};
  const Affine t = LogicalToPicture();
  Point radius{std::abs(corner.x * t.xx) / 2, std::abs(corner.y * t.yy) / 2};
  if (ellipse) radius = {(fill.right - fill.left) / 2, (fill.bottom - fill.top) / 2};
  if (HasBrush()) {
    const Ring ring = RoundedBox(fill.left, fill.top, fill.right, fill.bottom, radius.x, radius.y);
    if (!ring.empty()) Fill(std::span(&ring, 1), FillRule::kEvenOdd, state_.brush);
  }
  if (!HasPen()) return;
  const double width =
      std::clamp(std::floor(std::abs(state_.pen.width) * PenScale() + 0.5), 1.0, 4.0 * kMaxPictureSide);
  const bool inside = (state_.pen.style & kPenStyleMask) == kPenInsideFrame;
  const double inset = inside ? width / 2 : 0.5;
  auto grown = [&](double by) {
    const double rx = radius.x - inset > 0 ? std::max(0.0, radius.x - inset + by) : 0;
    const double ry = radius.y - inset > 0 ? std::max(0.0, radius.y - inset + by) : 0;
    return RoundedBox(fill.left + inset - by, fill.top + inset - by, fill.right - inset + by, fill.bottom - inset + by,
                      rx, ry);
  };
  const std::uint32_t style = state_.pen.style & kPenStyleMask;
  if (!DashPattern(width, width <= 1).empty() && style != kPenInsideFrame) {
    // Dashes follow the figure through the edge pixels' centres.
    StrokePicture(grown(0), true);
    return;
  }
  std::vector<Ring> frame{grown(width / 2), grown(-width / 2)};
  FillSolid(frame, FillRule::kEvenOdd, state_.pen.color);
}

// ---- Drawing ----

void Canvas::Rectangle(const Rect& rect) { DrawBox(rect, {0, 0}, false); }

void Canvas::Ellipse(const Rect& rect) { DrawBox(rect, {0, 0}, true); }

void Canvas::RoundRect(const Rect& rect, Point corner) { DrawBox(rect, corner, false); }

void Canvas::Polygon(std::span<const Point> points) {
  const Ring ring(points.begin(), points.end());
  PolyPolygon(std::span(&ring, 1));
}

void Canvas::Polyline(std::span<const Point> points) {
  if (Building()) {
    if (points.empty()) return;
    MoveTo(points.front());
    PolylineTo(points.subspan(1));
    return;
  }
  Stroke(points, false);
}

void Canvas::PolyPolygon(std::span<const Ring> rings) {
  if (Building()) {
    const std::size_t before = state_.path.point_count();
    for (const Ring& ring : rings) {
      Ring figure;
      for (const Point& p : ring) figure.push_back(ToPictureExact(p));
      state_.path.AddClosed(std::move(figure));
    }
    CheckPath(before);
    return;
  }
  if (HasBrush()) {
    const bool smooth = FineUnits();
    std::vector<Ring> picture_rings;
    for (const Ring& ring : rings) {
      Ring& out = picture_rings.emplace_back();
      for (const Point& p : ring) out.push_back(smooth ? ToPictureExact(p) : ToPicture(p));
    }
    if (smooth) FillSmooth(picture_rings, PathRule(), state_.brush);
    else Fill(picture_rings, PathRule(), state_.brush);
  }
  for (const Ring& ring : rings) Stroke(ring, true);
}

void Canvas::PolyPolyline(std::span<const Ring> rings) {
  for (const Ring& ring : rings) Polyline(ring);
}

void Canvas::PatternBlit(const Rect& dest, std::uint32_t rop) {
  const Ring ring = Corners(ToPicture({dest.left, dest.top}), ToPicture({dest.right, dest.top}),
                            ToPicture({dest.right, dest.bottom}), ToPicture({dest.left, dest.bottom}));
  const std::uint32_t code = (rop >> 16) & 0xFF;
  if (code == ((kRopPatternCopy >> 16) & 0xFF)) {
    if (HasBrush()) Fill(std::span(&ring, 1), FillRule::kNonZero, state_.brush);
  } else if (code == 0x00 || code == 0xFF) {
    FillSolid(std::span(&ring, 1), FillRule::kNonZero, code == 0 ? 0 : 0xFFFFFF);
  }
}

// Each picture pixel whose centre falls inside the destination (a
// parallelogram once turned) takes the source pixel at the same place.
void Canvas::StretchBitmap(const Rect& dest, const Rect& source, const Picture& bitmap, std::uint32_t rop) {
  if (((rop >> 16) & 0xFF) != ((kRopSourceCopy >> 16) & 0xFF) || bitmap.Empty()) return;
  const Point a = ToPicture({dest.left, dest.top});
  const Point b = ToPicture({dest.right, dest.top});
  const Point c = ToPicture({dest.left, dest.bottom});
  const Point u{b.x - a.x, b.y - a.y};  // along the source's rows
  const Point v{c.x - a.x, c.y - a.y};  // down its columns
  const double det = u.x * v.y - u.y * v.x;
  if (det == 0) return;
  const double xs[] = {a.x, b.x, c.x, b.x + v.x};
  const double ys[] = {a.y, b.y, c.y, b.y + v.y};
  const int x0 = static_cast<int>(std::max(*std::min_element(std::begin(xs), std::end(xs)), 0.0));
  const int x1 = static_cast<int>(std::min<double>(*std::max_element(std::begin(xs), std::end(xs)), picture_.width));
  const int y0 = static_cast<int>(std::max(*std::min_element(std::begin(ys), std::end(ys)), 0.0));
  const int y1 = static_cast<int>(std::min<double>(*std::max_element(std::begin(ys), std::end(ys)), picture_.height));
  const double source_width = source.right - source.left;
  const double source_height = source.bottom - source.top;
  for (int y = y0; y < y1; ++y) {
    budget_.Spend(std::max(0, x1 - x0) + 1);
    ClipRow(y, x0, x1, [&](int from, int to) {
      for (int x = from; x < to; ++x) {
        const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
        const double s = (px * v.y - py * v.x) / det;
        const double t = (u.x * py - u.y * px) / det;
        if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
        const double sx = std::floor(source.left + s * source_width);
        const double sy = std::floor(source.top + t * source_height);
        if (sx < 0 || sx >= bitmap.width || sy < 0 || sy >= bitmap.height) continue;
        Paint(x, y, kOpaque | bitmap.At(static_cast<int>(sx), static_cast<int>(sy)));
      }
    });
  }
}

// ---- Text ----

Point Canvas::ToDevice(Point logical) const { return ToPictureArea(logical); }

Rect Canvas::ClipBounds() const {
  if (!state_.clip) return {0, 0, static_cast<double>(picture_.width), static_cast<double>(picture_.height)};
  const Region::Bounds b = state_.clip->Extent();
  return {static_cast<double>(std::max(b.left, 0)), static_cast<double>(std::max(b.top, 0)),
          static_cast<double>(std::min(b.right, picture_.width)),
          static_cast<double>(std::min(b.bottom, picture_.height))};
}

void Canvas::FillDevice(std::span<const Ring> rings, std::uint32_t colorref) {
  FillSolid(rings, FillRule::kNonZero, colorref);
}

void Canvas::PaintCoverage(int y, int x0, int x1, std::uint8_t coverage, std::uint32_t colorref) {
  if (coverage == 0) return;
  const std::uint32_t color = Argb(colorref);
  ClipRow(y, x0, x1, [&](int from, int to) {
    budget_.Spend(to - from);
    std::uint32_t* row = &picture_.At(0, y);
    for (int x = from; x < to; ++x) Blend(row[x], color, coverage / 255.0f);
  });
}

}  // namespace platform::metafile
