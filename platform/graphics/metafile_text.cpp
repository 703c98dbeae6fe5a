#include "platform/graphics/metafile_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>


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
  double pen;  // from the start of the text along the baseline, in pixels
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
    const std::vector<std::uint8_t> bytes(record.units.begin(), record.units.begin() + static_cast<std::ptrdiff_t>(count));
    characters = pages.Decode(bytes, charset);
  }
  if (characters.size() > kMaxTextCharacters) characters.resize(kMaxTextCharacters);
  return characters;
}

// Whether the face's glyph box, placed by `m`, can reach `box`.
bool MayMeet(const Affine& m, const FaceMetrics& metrics, double grow, const PixelBox& box) {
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

  // The logical units' size on the picture.
  const Point zero = canvas.ToDevice({0, 0});
  const Point unit_x = canvas.ToDevice({1, 0});
  const Point unit_y = canvas.ToDevice({0, 1});
  const Point across{unit_x.x - zero.x, unit_x.y - zero.y};
  const Point down{unit_y.x - zero.x, unit_y.y - zero.y};
  const double scale_x = std::hypot(across.x, across.y);
  const double scale_y = std::hypot(down.x, down.y);

  const double cell = metrics.ascent + metrics.descent;
  const double em = font.height < 0   ? -font.height * scale_y
                    : font.height > 0 ? font.height * scale_y * metrics.units_per_em / cell
                                      : kDefaultHeight * scale_y;
  double em_x = em;
  // A width as large as the height is no narrow or wide face but the
  // unstretched one in the convention of some writers (twice the usual
  // width otherwise).
  if (font.width != 0 && std::abs(font.width) < std::abs(font.height) && metrics.average_width > 0) {
    em_x = std::abs(font.width) * scale_x * metrics.units_per_em / metrics.average_width;
  }
  if (!(em > 1.0 / 64 && em <= kMaxTextPixels && em_x > 1.0 / 64 && em_x <= kMaxTextPixels)) return;

  // The baseline's direction and the glyphs' up, on the picture: escapement
  // turns the text counter-clockwise as seen, whichever way the logical axes
  // point.
  const double angle = font.escapement / 10 * std::numbers::pi / 180;
  const Point baseline{std::cos(angle), -std::sin(angle)};
  const Point up{-std::sin(angle), -std::cos(angle)};
  const double embolden = choice.embolden ? em / 24 : 0;

  std::vector<Glyph> glyphs;
  double pen = 0;
  for (const Character& c : CharactersOf(record, font.charset, pages_)) {
    canvas.Spend(kCharacterCost);
    const auto [face, index] = GlyphFor(fonts_, choice.face, c.code, font.charset);
    glyphs.push_back({face, index, pen});
    if (!record.advances.empty()) {
      double advance = 0;
      for (std::size_t u = c.first_unit; u < c.first_unit + c.unit_count && u < record.advances.size(); ++u) {
        advance += record.advances[u];
      }
      pen += advance * scale_x;
    } else {
      // Whole pixels, as a device spaces characters.
      pen += std::round(face->Advance(index) * em_x / face->Metrics().units_per_em + embolden);
    }
  }
  const double width = pen;

  const std::uint32_t align = canvas.TextAlign();
  const bool update = (align & kAlignUpdatePosition) != 0;
  const Point reference = canvas.ToDevice(update ? canvas.Position() : record.reference);
  const double ascent = metrics.ascent * em / metrics.units_per_em;
  const double descent = metrics.descent * em / metrics.units_per_em;
  double shift = 0;
  if ((align & kAlignHorizontalMask) == kAlignCentre) shift = -width / 2;
  else if ((align & kAlignHorizontalMask) == kAlignRight) shift = -width;
  double rise = -ascent;  // from the reference to the baseline, upwards
  if ((align & kAlignVerticalMask) == kAlignBaseline) rise = 0;
  else if ((align & kAlignVerticalMask) == kAlignBottom) rise = descent;
  const Point start = Along(Along(reference, baseline, shift), up, rise);

  if (update && (align & kAlignHorizontalMask) != kAlignCentre) {
    // The position moves past the text's far end, in logical units.
    const double move = (align & kAlignHorizontalMask) == kAlignRight ? -width : width;
    const double det = across.x * down.y - across.y * down.x;
    if (det != 0) {
      const double dx = baseline.x * move, dy = baseline.y * move;
      const Point from = canvas.Position();
      canvas.MoveTo({from.x + (dx * down.y - dy * down.x) / det, from.y + (across.x * dy - across.y * dx) / det});
    }
  }

  auto band = [&](double from_up, double to_up) {
    const Point a = Along(start, up, from_up);
    const Point b = Along(start, up, to_up);
    return std::array<Point, 4>{a, Along(a, baseline, width), Along(b, baseline, width), b};
  };
  if (canvas.OpaqueBackground()) FillQuad(canvas, clip, band(ascent, -descent), canvas.BackgroundColor());
  if (clip.Empty()) return;

  CoverageSink sink(canvas, canvas.TextColor());
  const double shear = choice.slant ? kSlant : 0;
  for (const Glyph& g : glyphs) {
    const Point origin = Along(start, baseline, g.pen);
    const double sx = em_x / g.face->Metrics().units_per_em;
    const double sy = em / g.face->Metrics().units_per_em;
    const Affine place{baseline.x * sx, (baseline.x * shear + up.x) * sy, baseline.y * sx,
                       (baseline.y * shear + up.y) * sy, origin.x, origin.y};
    if (!MayMeet(place, g.face->Metrics(), embolden, clip)) continue;
    g.face->Draw(g.index, place, embolden, clip.x0, clip.y0, clip.x1, clip.y1, sink);
  }

  // Lines across the text, centred at `position` above the baseline (font
  // units), at least a pixel thick.
  auto line = [&](double position, double thickness) {
    const double centre = position * em / metrics.units_per_em;
    const double half = std::max(1.0, thickness * em / metrics.units_per_em) / 2;
    FillQuad(canvas, clip, band(centre + half, centre - half), canvas.TextColor());
  };
  if (font.underline) line(metrics.underline_position, metrics.underline_thickness);
  if (font.strike_out) line(metrics.strike_out_position, metrics.strike_out_thickness);
}

}  // namespace platform::metafile
