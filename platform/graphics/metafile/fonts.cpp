#include "platform/graphics/metafile/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>

namespace platform::metafile {

using ContourEnd = std::remove_pointer_t<decltype(FT_Outline::contours)>;

// A glyph's outline in font units, kept as FreeType gives it.
struct Face::Outline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<ContourEnd> contours;
  int flags = 0;
};

namespace {

// Different faces looked up per picture: each costs a fontconfig match and
// opening a file, so a file naming thousands gets the fallback for the rest.
constexpr int kMaxMatches = 16;

// Every drawn glyph costs this much drawing budget besides its points
// (reading and placing it). The rasteriser walks every edge over its whole
// length, inside the clip or not, and each pixel of the glyph's box there
// costs more than a plain fill's (its cells and the blending): so many
// units per pixel of edge length and of box.
constexpr std::int64_t kGlyphCost = 2048;
constexpr std::int64_t kGlyphEdgeCost = 4;
constexpr std::int64_t kGlyphPixelCost = 4;

// The length of the outline's control polygon, which its curves do not
// exceed, in pixels along x and y.
double EdgeLength(const std::vector<FT_Vector>& points, const std::vector<ContourEnd>& contours) {
  double length = 0;
  std::size_t first = 0;
  for (const auto end : contours) {
    const std::size_t last = std::min<std::size_t>(static_cast<std::size_t>(end), points.size() - 1);
    for (std::size_t i = first; i <= last && last < points.size(); ++i) {
      const FT_Vector& a = points[i];
      const FT_Vector& b = points[i == last ? first : i + 1];
      length += static_cast<double>(std::labs(b.x - a.x) + std::labs(b.y - a.y)) / 64;
    }
    first = last + 1;
  }
  return length;
}

// The family a face name falls back on, from the font's pitch and family.
const char* GenericFamily(std::uint8_t pitch_and_family) {
  if ((pitch_and_family & 0x03) == 1) return "monospace";
  switch (pitch_and_family >> 4) {
    case 1: return "serif";
    case 3: return "monospace";
    default: return "sans-serif";
  }
}

std::string RequestKey(const Font& font) {
  std::string key;
  for (char c : font.face) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  key += '|';
  key += GenericFamily(font.pitch_and_family);
  key += '|' + std::to_string(std::clamp(font.weight, 0, 1000) / 100) + (font.italic ? "i" : "");
  return key;
}

std::string PatternString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

int PatternInt(FcPattern* pattern, const char* object, int otherwise) {
  int value = otherwise;
  FcPatternGetInteger(pattern, object, 0, &value);
  return value;
}

bool IsOutline(FcPattern* pattern) {
  FcBool outline = FcFalse;
  return FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The best outline face fontconfig offers for the pattern; bitmap faces
// cannot be drawn at any size or angle.
PatternPtr BestOutlineMatch(FcPattern* pattern) {
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern, &result));
  if (match && IsOutline(match.get())) return match;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  if (set == nullptr) return nullptr;
  PatternPtr found;
  for (int i = 0; i < set->nfont && !found; ++i) {
    if (IsOutline(set->fonts[i])) found.reset(FcFontRenderPrepare(nullptr, pattern, set->fonts[i]));
  }
  FcFontSetDestroy(set);
  return found;
}

FaceMetrics ReadMetrics(FT_Face face) {
  FaceMetrics m;
  m.units_per_em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  m.ascent = face->ascender;
  m.descent = -face->descender;
  m.underline_position = face->underline_position;
  m.underline_thickness = face->underline_thickness;
  m.strike_out_position = m.units_per_em * 0.25;
  m.strike_out_thickness = m.underline_thickness;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    // The cell the Windows text metrics give, which a positive logical
    // font height and the alignment refer to.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      m.ascent = os2->usWinAscent;
      m.descent = os2->usWinDescent;
    }
    m.average_width = std::max<int>(0, os2->xAvgCharWidth);
    if (os2->yStrikeoutSize > 0) {
      // The table gives the stroke's top; the centre is kept.
      m.strike_out_position = os2->yStrikeoutPosition - os2->yStrikeoutSize / 2.0;
      m.strike_out_thickness = os2->yStrikeoutSize;
    }
  }
  if (m.ascent + m.descent <= 0) {
    m.ascent = m.units_per_em * 0.8;
    m.descent = m.units_per_em * 0.2;
  }
  m.x_min = face->bbox.xMin;
  m.y_min = face->bbox.yMin;
  m.x_max = face->bbox.xMax;
  m.y_max = face->bbox.yMax;
  return m;
}

// FreeType rows count upwards; picture row = -row - 1 (see Face::Draw).
void OnSpans(int y, int count, const FT_Span* spans, void* user) {
  GlyphSink& sink = *static_cast<GlyphSink*>(user);
  for (int i = 0; i < count; ++i) sink.Span(-y - 1, spans[i].x, spans[i].x + spans[i].len, spans[i].coverage);
}

}  // namespace

// ---- Face ----

Face::Face(FT_FaceRec_* face, std::string family)
    : face_(face), family_(std::move(family)), metrics_(ReadMetrics(face)) {}

Face::~Face() { FT_Done_Face(face_); }

std::uint32_t Face::GlyphFor(char32_t code) const { return FT_Get_Char_Index(face_, code); }

double Face::Advance(std::uint32_t glyph) const {
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
  return static_cast<double>(advance);
}

const Face::Outline* Face::OutlineOf(std::uint32_t glyph) {
  auto found = outlines_.find(glyph);
  if (found != outlines_.end()) return found->second.get();
  auto outline = std::make_unique<Outline>();
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
      face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    const FT_Outline& o = face_->glyph->outline;
    outline->points.assign(o.points, o.points + o.n_points);
    outline->tags.assign(o.tags, o.tags + o.n_points);
    outline->contours.assign(o.contours, o.contours + o.n_contours);
    outline->flags = o.flags;
  }
  return outlines_.emplace(glyph, std::move(outline)).first->second.get();
}

// FreeType's rasteriser puts pixel (X, Y) on [X, X+1) x [Y, Y+1) with Y
// upwards; picture coordinates here count from pixel (0, 0)'s top-left
// corner downwards. So a picture point (x, y) is (x, -y) there, and
// FreeType's row Y is picture row -Y - 1.
void Face::Draw(std::uint32_t glyph, const GlyphTransform& m, double embolden, int x0, int y0, int x1, int y1,
                GlyphSink& sink) {
  const Outline* outline = OutlineOf(glyph);
  sink.Spend(kGlyphCost + static_cast<std::int64_t>(outline->points.size()));
  if (outline->points.empty() || outline->contours.empty()) return;
  std::vector<FT_Vector>& points = placed_points_;
  points.resize(outline->points.size());
  double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double gx = static_cast<double>(outline->points[i].x);
    const double gy = static_cast<double>(outline->points[i].y);
    const double x = m.xx * gx + m.xy * gy + m.dx;
    const double y = m.yx * gx + m.yy * gy + m.dy;
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    points[i] = {std::lround(x * 64), std::lround(-y * 64)};
  }
  sink.Spend(static_cast<std::int64_t>(kGlyphEdgeCost * EdgeLength(points, outline->contours)));
  // Emboldening adds half its width on every side.
  left -= embolden, right += embolden, top -= embolden, bottom += embolden;
  // Only the part inside the box is rasterised and paid for.
  const double cx0 = std::max<double>(x0, std::floor(left)), cx1 = std::min<double>(x1, std::ceil(right));
  const double cy0 = std::max<double>(y0, std::floor(top)), cy1 = std::min<double>(y1, std::ceil(bottom));
  if (cx0 >= cx1 || cy0 >= cy1) return;
  sink.Spend(kGlyphPixelCost * static_cast<std::int64_t>((cx1 - cx0) * (cy1 - cy0)));

  // Rendering and emboldening change only the points.
  FT_Outline placed{};
  placed.n_points = static_cast<decltype(placed.n_points)>(points.size());
  placed.n_contours = static_cast<decltype(placed.n_contours)>(outline->contours.size());
  placed.points = points.data();
  placed.tags = const_cast<char*>(outline->tags.data());
  placed.contours = const_cast<decltype(placed.contours)>(outline->contours.data());
  placed.flags = outline->flags & ~FT_OUTLINE_OWNER;
  if (embolden > 0) FT_Outline_EmboldenXY(&placed, std::lround(embolden * 64), std::lround(embolden * 64));

  FT_Raster_Params params{};
  params.source = &placed;
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = OnSpans;
  params.user = &sink;
  params.clip_box = {static_cast<FT_Pos>(cx0), static_cast<FT_Pos>(-cy1), static_cast<FT_Pos>(cx1),
                     static_cast<FT_Pos>(-cy0)};
  FT_Outline_Render(face_->glyph->library, &placed, &params);
}

// ---- Fonts ----

Fonts::Fonts() = default;

Fonts::~Fonts() {
  faces_.clear();
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

FaceChoice Fonts::Find(const Font& font) {
  const std::string key = RequestKey(font);
  auto found = by_request_.find(key);
  if (found != by_request_.end()) return found->second;
  if (matches_ >= kMaxMatches) return {Fallback(), false, false};
  ++matches_;
  const FaceChoice choice = Match(font);
  by_request_.emplace(key, choice);
  return choice;
}

FaceChoice Fonts::Match(const Font& font) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return {Fallback(), false, false};
  if (!font.face.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(font.face.c_str()));
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(GenericFamily(font.pitch_and_family)));
  const int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 1, 1000);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  const PatternPtr match = BestOutlineMatch(pattern.get());
  if (!match) return {Fallback(), false, false};
  Face* face = Open(PatternString(match.get(), FC_FILE), PatternInt(match.get(), FC_INDEX, 0),
                    PatternString(match.get(), FC_FAMILY));
  if (face == nullptr) return {Fallback(), false, false};
  FaceChoice choice{face, false, false};
  choice.embolden = weight >= 600 && PatternInt(match.get(), FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD;
  choice.slant = font.italic && PatternInt(match.get(), FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
  return choice;
}

Face* Fonts::Fallback() {
  if (fallback_tried_) return fallback_;
  fallback_tried_ = true;
  PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
  if (!pattern) return nullptr;
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  const PatternPtr match = BestOutlineMatch(pattern.get());
  if (match) {
    fallback_ = Open(PatternString(match.get(), FC_FILE), PatternInt(match.get(), FC_INDEX, 0),
                     PatternString(match.get(), FC_FAMILY));
  }
  return fallback_;
}

Face* Fonts::Open(const std::string& file, int index, const std::string& family) {
  if (file.empty()) return nullptr;
  auto found = faces_.find({file, index});
  if (found != faces_.end()) return found->second.get();
  if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library_, file.c_str(), index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto& slot = faces_[{file, index}];
  slot = std::make_unique<Face>(face, family);
  return slot.get();
}

}  // namespace platform::metafile
