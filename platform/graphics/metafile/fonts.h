#pragma once
// The faces that metafile text is drawn with: fontconfig picks an installed
// face for a logical font (a metric-compatible one for the common Windows
// faces), FreeType reads and draws its outlines. One Fonts object serves one
// decode, so each face is opened and each glyph read once per picture.
// Private to platform/graphics.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/draw/drawing_objects.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_Vector_;

namespace platform::metafile {

// From a glyph's font units (x right, y up) to picture pixels:
//   x' = xx * x + xy * y + dx,  y' = yx * x + yy * y + dy
struct GlyphTransform {
  double xx = 1, xy = 0, yx = 0, yy = 1, dx = 0, dy = 0;
};

// Receives a drawn glyph's work and coverage.
class GlyphSink {
 public:
  virtual ~GlyphSink() = default;
  virtual void Spend(std::int64_t units) = 0;
  // Pixels [x0, x1) of row `y`, each covered to `coverage` of 255.
  virtual void Span(int y, int x0, int x1, std::uint8_t coverage) = 0;
};

// In font units; descent is positive below the baseline.
struct FaceMetrics {
  double units_per_em = 1000;
  double ascent = 800;
  double descent = 200;
  double average_width = 0;  // 0 when the face does not say
  double underline_position = -100;
  double underline_thickness = 50;
  double strike_out_position = 250;
  double strike_out_thickness = 50;
  // The box every glyph lies in.
  double x_min = -1000, y_min = -1000, x_max = 1000, y_max = 1000;
};

class Face {
 public:
  struct Outline;

  // Takes ownership of `face`.
  Face(FT_FaceRec_* face, std::string family);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  const std::string& Family() const { return family_; }
  const FaceMetrics& Metrics() const { return metrics_; }

  // 0 when the face has no glyph for `code`.
  std::uint32_t GlyphFor(char32_t code) const;
  // In font units.
  double Advance(std::uint32_t glyph) const;
  // Fills the glyph's outline, placed by `to_picture` and its strokes made
  // `embolden` pixels wider, into `sink`, pixels outside [x0, x1) x [y0, y1) left
  // out. Charges the sink for the work before doing it.
  void Draw(std::uint32_t glyph, const GlyphTransform& to_picture, double embolden, int x0, int y0, int x1, int y1,
            GlyphSink& sink);

 private:
  const Outline* OutlineOf(std::uint32_t glyph);

  FT_FaceRec_* face_;
  std::string family_;
  FaceMetrics metrics_;
  std::unordered_map<std::uint32_t, std::unique_ptr<Outline>> outlines_;
  // A glyph's points as placed for drawing, kept between glyphs.
  std::vector<FT_Vector_> placed_points_;
};

// A face for a logical font, and what drawing must add to it: a face
// lighter or more upright than asked for is emboldened or slanted.
struct FaceChoice {
  Face* face = nullptr;
  bool embolden = false;
  bool slant = false;
};

class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The face for `font`; none only when the system has no usable face at
  // all.
  FaceChoice Find(const Font& font);
  // A face with wide coverage for characters the chosen face lacks.
  Face* Fallback();

 private:
  FaceChoice Match(const Font& font);
  // nullptr when FreeType cannot read the file.
  Face* Open(const std::string& file, int index, const std::string& family);

  FT_LibraryRec_* library_ = nullptr;
  // Requests already answered, and the faces opened, by file and index.
  std::map<std::string, FaceChoice> by_request_;
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
  int matches_ = 0;
  bool fallback_tried_ = false;
  Face* fallback_ = nullptr;
};

}  // namespace platform::metafile
