#include "platform/graphics/metafile/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>

namespace platform::metafile {
namespace {

// Looking up one character's glyph and advance, drawn or not.
constexpr std::int64_t kCharacterCost = 128;
// The slant given to a face that has no italic of its own.
constexpr double kSlant = 0.2126;
// The character height of a logical font of height 0, in logical units.
constexpr double kDefaultHeight = 12;

// Text is laid out in picture coordinates counted from the top-left corner
// of pixel (0, 0), where a logical rectangle's edges fall: a rectangle from
// x = l to x = r covers pixels l..r-1.
Point Along(Point from, Point direction, double distance) {
  return {from.x + direction.x * distance, from.y + direction.y * distance};
}

// Whole pixels [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelBox ClipOf(const Canvas& canvas) {
  const Rect r = canvas.ClipBounds();
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

int WholePixel(double v) { return static_cast<int>(std::clamp(std::floor(v + 0.5), -1e9, 1e9)); }

PixelBox PixelsOf(const Canvas& canvas, const Rect& logical) {
  const Point a = canvas.ToDevice({logical.left, logical.top});
  const Point b = canvas.ToDevice({logical.right, logical.bottom});
  return {WholePixel(std::min(a.x, b.x)), WholePixel(std::min(a.y, b.y)), WholePixel(std::max(a.x, b.x)),
          WholePixel(std::max(a.y, b.y))};
}

PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Sutherland-Hodgman clipping of a ring to [left, right] x [top, bottom].
Ring ClipRing(Ring ring, double left, double top, double right, double bottom) {
  struct Side {
    bool vertical;
    double limit;
    bool keep_above;
  };
  const Side sides[] = {{true, left, true}, {true, right, false}, {false, top, true}, {false, bottom, false}};
  for (const Side& side : sides) {
    auto inside = [&](const Point& p) {
      const double v = side.vertical ? p.x : p.y;
      return side.keep_above ? v >= side.limit : v <= side.limit;
    };
    Ring next;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point& a = ring[i];
      const Point& b = ring[(i + 1) % ring.size()];
      if (inside(a)) next.push_back(a);
      if (inside(a) != inside(b)) {
        const double t = side.vertical ? (side.limit - a.x) / (b.x - a.x) : (side.limit - a.y) / (b.y - a.y);
        next.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      }
    }
    ring.swap(next);
  }
  return ring;
}

// Fills a quadrilateral (corner coordinates as above) inside `box`.
void FillQuad(Canvas& canvas, const PixelBox& box, const std::array<Point, 4>& corners, std::uint32_t colorref) {
  if (box.Empty()) return;
  // The fill takes the pixels whose centres lie inside.
  Ring ring;
  for (const Point& c : corners) ring.push_back({c.x - 0.5, c.y - 0.5});
  ring = ClipRing(std::move(ring), box.x0 - 0.5, box.y0 - 0.5, box.x1 - 0.5, box.y1 - 0.5);
  if (ring.size() >= 3) canvas.FillDevice(std::span(&ring, 1), colorref);
}

class CoverageSink : public GlyphSink {
 public:
  CoverageSink(Canvas& canvas, std::uint32_t colorref) : canvas_(canvas), colorref_(colorref) {}
  void Spend(std::int64_t units) override { canvas_.Spend(units); }
  void Span(int y, int x0, int x1, std::uint8_t coverage) override {
    canvas_.PaintCoverage(y, x0, x1, coverage, colorref_);
  }

 private:
  Canvas& canvas_;
  std::uint32_t colorref_;
};

struct Glyph {
  Face* face;
  std::uint32_t index;
  // From the start of the text along the baseline, and to the next glyph,
  // in pixels.
  double pen;
  double advance;
};

// The chosen face's glyph, else the fallback face's, else the chosen face's
// box for a missing character.
std::pair<Face*, std::uint32_t> GlyphFor(Fonts& fonts, Face* face, char32_t code, std::uint8_t charset) {
  // Symbol fonts map their bytes into a private range.
  if (charset == kSymbolCharset && code < 0x100) {
    if (const std::uint32_t glyph = face->GlyphFor(0xF000 | code)) return {face, glyph};
  }
  if (const std::uint32_t glyph = face->GlyphFor(code)) return {face, glyph};
  if (Face* fallback = fonts.Fallback()) {
    if (const std::uint32_t glyph = fallback->GlyphFor(code)) return {fallback, glyph};
  }
  return {face, 0};
}

std::vector<Character> CharactersOf(const TextRecord& record, std::uint8_t charset, CodePages& pages) {
  // Two units at most make one character.
  const std::size_t count = std::min(record.units.size(), 2 * kMaxTextCharacters);
  std::vector<Character> characters;
  if (record.utf16) {
    characters = DecodeUtf16(std::span(record.units.data(), count));
  } else {
    const std::vector<std::uint8_t> bytes(record.units.begin(),
                                          record.units.begin() + static_cast<std::ptrdiff_t>(count));
    characters = pages.Decode(bytes, charset);
  }
  if (characters.size() > kMaxTextCharacters) characters.resize(kMaxTextCharacters);
  return characters;
}

// Whether the face's glyph box, placed by `m`, can reach `box`.
bool MayMeet(const GlyphTransform& m, const FaceMetrics& metrics, double grow, const PixelBox& box) {
  double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
  for (double gx : {metrics.x_min, metrics.x_max}) {
    for (double gy : {metrics.y_min, metrics.y_max}) {
      const double x = m.xx * gx + m.xy * gy + m.dx;
      const double y = m.yx * gx + m.yy * gy + m.dy;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  grow += 1;
  return left - grow < box.x1 && right + grow > box.x0 && top - grow < box.y1 && bottom + grow > box.y0;
}

// The font's size and direction on the picture.
struct Geometry {
  Point across, down;       // one logical unit along x and y
  double scale_x = 0;       // the length of `across`
  double em = 0, em_x = 0;  // the em square's height and width in pixels
  double ascent = 0, descent = 0;
  Point baseline, up;  // unit vectors
};

std::optional<Geometry> GeometryOf(const Canvas& canvas, const Font& font, const FaceMetrics& metrics) {
  Geometry g;
  const Point zero = canvas.ToDevice({0, 0});
  const Point unit_x = canvas.ToDevice({1, 0});
  const Point unit_y = canvas.ToDevice({0, 1});
  g.across = {unit_x.x - zero.x, unit_x.y - zero.y};
  g.down = {unit_y.x - zero.x, unit_y.y - zero.y};
  g.scale_x = std::hypot(g.across.x, g.across.y);
  const double scale_y = std::hypot(g.down.x, g.down.y);
  const double cell = metrics.ascent + metrics.descent;
  g.em = font.height < 0   ? -font.height * scale_y
         : font.height > 0 ? font.height * scale_y * metrics.units_per_em / cell
                           : kDefaultHeight * scale_y;
  g.em_x = g.em;
  // A width as large as the height is no narrow or wide face but the
  // unstretched one in the convention of some writers (twice the usual
  // width otherwise).
  if (font.width != 0 && std::abs(font.width) < std::abs(font.height) && metrics.average_width > 0) {
    g.em_x = std::abs(font.width) * g.scale_x * metrics.units_per_em / metrics.average_width;
  }
  if (!(g.em > 1.0 / 64 && g.em <= kMaxTextPixels && g.em_x > 1.0 / 64 && g.em_x <= kMaxTextPixels)) {
    return std::nullopt;
  }
  g.ascent = metrics.ascent * g.em / metrics.units_per_em;
  g.descent = metrics.descent * g.em / metrics.units_per_em;
  // Escapement turns the text counter-clockwise as seen, whichever way the
  // logical axes point.
  const double angle = font.escapement / 10 * std::numbers::pi / 180;
  g.baseline = {std::cos(angle), -std::sin(angle)};
  g.up = {-std::sin(angle), -std::cos(angle)};
  return g;
}

// Where the baseline starts, from the reference point and the alignment.
Point StartOf(Point reference, std::uint32_t align, double width, const Geometry& g) {
  double shift = 0;
  if ((align & kAlignHorizontalMask) == kAlignCentre) shift = -width / 2;
  else if ((align & kAlignHorizontalMask) == kAlignRight) shift = -width;
  double rise = -g.ascent;  // from the reference up to the baseline
  if ((align & kAlignVerticalMask) == kAlignBaseline) rise = 0;
  else if ((align & kAlignVerticalMask) == kAlignBottom) rise = g.descent;
  return Along(Along(reference, g.baseline, shift), g.up, rise);
}

// Past the text's far end (its start when right-aligned; centred text keeps
// the position), in logical units.
void MovePosition(Canvas& canvas, std::uint32_t align, double width, const Geometry& g) {
  if ((align & kAlignHorizontalMask) == kAlignCentre) return;
  const double move = (align & kAlignHorizontalMask) == kAlignRight ? -width : width;
  const double det = g.across.x * g.down.y - g.across.y * g.down.x;
  if (det == 0) return;
  const double dx = g.baseline.x * move, dy = g.baseline.y * move;
  const Point from = canvas.Position();
  canvas.MoveTo({from.x + (dx * g.down.y - dy * g.down.x) / det, from.y + (g.across.x * dy - g.across.y * dx) / det});
}

// The quadrilateral along the text from `from_up` to `to_up` above the
// baseline.
std::array<Point, 4> Band(Point start, double width, double from_up, double to_up, const Geometry& g) {
  const Point a = Along(start, g.up, from_up);
  const Point b = Along(start, g.up, to_up);
  return {a, Along(a, g.baseline, width), Along(b, g.baseline, width), b};
}

// Each character's glyph and its place along the baseline: the record's
// advances when it has them, else the face's, in whole pixels as a device
// spaces characters.
std::vector<Glyph> LayOut(Canvas& canvas, Fonts& fonts, CodePages& pages, const TextRecord& record, const Font& font,
                          Face* face, const Geometry& g, double embolden) {
  std::vector<Glyph> glyphs;
  double pen = 0;
  for (const Character& c : CharactersOf(record, font.charset, pages)) {
    canvas.Spend(kCharacterCost);
    Glyph glyph{face, 0, pen, 0};
    std::tie(glyph.face, glyph.index) = GlyphFor(fonts, face, c.code, font.charset);
    if (!record.advances.empty()) {
      for (std::size_t u = c.first_unit; u < c.first_unit + c.unit_count && u < record.advances.size(); ++u) {
        glyph.advance += record.advances[u] * g.scale_x;
      }
    } else {
      glyph.advance =
          std::round(glyph.face->Advance(glyph.index) * g.em_x / glyph.face->Metrics().units_per_em + embolden);
    }
    pen += glyph.advance;
    glyphs.push_back(glyph);
  }
  return glyphs;
}

void DrawGlyphs(Canvas& canvas, const std::vector<Glyph>& glyphs, Point start, const Geometry& g, double shear,
                double embolden, const PixelBox& clip) {
  if (clip.Empty()) return;
  CoverageSink sink(canvas, canvas.TextColor());
  for (const Glyph& glyph : glyphs) {
    const Point origin = Along(start, g.baseline, glyph.pen);
    const double sx = g.em_x / glyph.face->Metrics().units_per_em;
    const double sy = g.em / glyph.face->Metrics().units_per_em;
    const GlyphTransform place{g.baseline.x * sx, (g.baseline.x * shear + g.up.x) * sy,
                               g.baseline.y * sx, (g.baseline.y * shear + g.up.y) * sy,
                               origin.x,          origin.y};
    if (!MayMeet(place, glyph.face->Metrics(), embolden, clip)) continue;
    glyph.face->Draw(glyph.index, place, embolden, clip.x0, clip.y0, clip.x1, clip.y1, sink);
  }
}

}  // namespace

void TextDrawer::Draw(Canvas& canvas, const TextRecord& record) {
  PixelBox clip = ClipOf(canvas);
  if (record.options & (kTextOpaque | kTextClipped)) {
    const PixelBox rect = PixelsOf(canvas, record.rect);
    if (record.options & kTextOpaque) {
      const double x0 = rect.x0, y0 = rect.y0, x1 = rect.x1, y1 = rect.y1;
      FillQuad(canvas, clip, {Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}}, canvas.BackgroundColor());
    }
    if (record.options & kTextClipped) clip = Intersect(clip, rect);
  }
  // Glyph numbers belong to the font the file was made with, which is not
  // the face drawn here.
  if (record.units.empty() || (record.options & kTextGlyphIndices)) return;

  const Font& font = canvas.SelectedFont();
  const FaceChoice choice = fonts_.Find(font);
  if (choice.face == nullptr) return;
  const FaceMetrics& metrics = choice.face->Metrics();
  const std::optional<Geometry> geometry = GeometryOf(canvas, font, metrics);
  if (!geometry) return;
  const Geometry& g = *geometry;
  const double embolden = choice.embolden ? g.em / 24 : 0;

  const std::vector<Glyph> glyphs = LayOut(canvas, fonts_, pages_, record, font, choice.face, g, embolden);
  const double width = glyphs.empty() ? 0 : glyphs.back().pen + glyphs.back().advance;
  const std::uint32_t align = canvas.TextAlign();
  const bool update = (align & kAlignUpdatePosition) != 0;
  const Point start = StartOf(canvas.ToDevice(update ? canvas.Position() : record.reference), align, width, g);
  if (update) MovePosition(canvas, align, width, g);

  if (canvas.OpaqueBackground()) {
    FillQuad(canvas, clip, Band(start, width, g.ascent, -g.descent, g), canvas.BackgroundColor());
  }
  DrawGlyphs(canvas, glyphs, start, g, choice.slant ? kSlant : 0, embolden, clip);

  // Lines centred at a height above the baseline (font units), at least a
  // pixel thick.
  auto line = [&](double position, double thickness) {
    const double centre = position * g.em / metrics.units_per_em;
    const double half = std::max(1.0, thickness * g.em / metrics.units_per_em) / 2;
    FillQuad(canvas, clip, Band(start, width, centre + half, centre - half, g), canvas.TextColor());
  };
  if (font.underline) line(metrics.underline_position, metrics.underline_thickness);
  if (font.strike_out) line(metrics.strike_out_position, metrics.strike_out_thickness);
}

}  // namespace platform::metafile
