#pragma once
// Metafile text: lays out one text record in the selected logical font (its
// size, weight, slant, underline, strike-out and escapement), at the place
// the text alignment gives, with the record's advances when it has them, and
// draws it in the text colour over its background box when the background
// is opaque. Private to platform/graphics.
//
// Glyph edges are anti-aliased as the canvas blends any smooth edge: over
// painted pixels they mix, over nothing a pixel shows in the text colour
// once covered half, as a picture's mask has no partial transparency.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/draw/canvas.h"
#include "platform/graphics/metafile/charset.h"
#include "platform/graphics/metafile/fonts.h"

namespace platform::metafile {

// Options of the extended text records.
inline constexpr std::uint32_t kTextOpaque = 0x0002;
inline constexpr std::uint32_t kTextClipped = 0x0004;
inline constexpr std::uint32_t kTextGlyphIndices = 0x0010;
inline constexpr std::uint32_t kTextAdvancePairs = 0x2000;

// Text alignment: the reference point is the current position, which the
// text then moves; left, right or centre; top, bottom or baseline.
inline constexpr std::uint32_t kAlignUpdatePosition = 0x01;
inline constexpr std::uint32_t kAlignHorizontalMask = 0x06;
inline constexpr std::uint32_t kAlignRight = 0x02;
inline constexpr std::uint32_t kAlignCentre = 0x06;
inline constexpr std::uint32_t kAlignVerticalMask = 0x18;
inline constexpr std::uint32_t kAlignBottom = 0x08;
inline constexpr std::uint32_t kAlignBaseline = 0x18;

// The characters of one record drawn at most; the rest are left out.
inline constexpr std::size_t kMaxTextCharacters = 4096;
// A font whose characters would be taller than this many pixels draws no
// glyphs (no picture is that tall).
inline constexpr double kMaxTextPixels = 16384;

// One text output, as either format's records give it.
struct TextRecord {
  Point reference;
  // Bytes in the selected font's character set, or UTF-16 units.
  std::vector<std::uint16_t> units;
  bool utf16 = false;
  // The distance from each unit's character to the next, in logical units;
  // empty when the record gives none. A character made of several units
  // advances by their sum.
  std::vector<double> advances;
  std::uint32_t options = 0;
  // Painted with the background colour (kTextOpaque) and cutting the text
  // (kTextClipped).
  Rect rect;
};

// Owned by one decode, across its passes, so code pages, faces and glyphs
// are prepared once.
class TextDrawer {
 public:
  void Draw(Canvas& canvas, const TextRecord& record);
  // For the fonts' names, in their character sets.
  CodePages& Pages() { return pages_; }

 private:
  CodePages pages_;
  Fonts fonts_;
};

}  // namespace platform::metafile
