#pragma once
// The drawing objects a canvas selects: pens, brushes and fonts, with the
// style bits the files give them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/picture/picture.h"

namespace platform::metafile {

// The low bits of a pen style: solid, the dash kinds, null, inside frame,
// the file's own dashes, every other pixel.
inline constexpr std::uint32_t kPenStyleMask = 0x0F;
inline constexpr std::uint32_t kPenDash = 1;
inline constexpr std::uint32_t kPenDot = 2;
inline constexpr std::uint32_t kPenDashDot = 3;
inline constexpr std::uint32_t kPenDashDotDot = 4;
inline constexpr std::uint32_t kPenNull = 5;
inline constexpr std::uint32_t kPenInsideFrame = 6;
inline constexpr std::uint32_t kPenUserStyle = 7;
inline constexpr std::uint32_t kPenAlternate = 8;
// End cap and join bits of an extended pen; round when none is set.
inline constexpr std::uint32_t kPenEndCapMask = 0x0F00;
inline constexpr std::uint32_t kPenEndCapSquare = 0x0100;
inline constexpr std::uint32_t kPenEndCapFlat = 0x0200;
inline constexpr std::uint32_t kPenJoinMask = 0xF000;
inline constexpr std::uint32_t kPenJoinBevel = 0x1000;
inline constexpr std::uint32_t kPenJoinMiter = 0x2000;
// An extended pen whose width scales with the drawing.
inline constexpr std::uint32_t kPenGeometric = 0x00010000;
// The most dash lengths a pen keeps.
inline constexpr std::size_t kMaxPenDashes = 16;

inline constexpr std::uint32_t kBrushSolid = 0;
inline constexpr std::uint32_t kBrushNull = 1;
inline constexpr std::uint32_t kBrushHatched = 2;
inline constexpr std::uint32_t kBrushDibPattern = 5;

struct Pen {
  std::uint32_t style = 0;
  // In logical units; 0 draws one pixel wide at any scale.
  double width = 0;
  // 0x00BBGGRR as the files store colours.
  std::uint32_t color = 0;
  // kPenUserStyle's dash and gap lengths, in logical units (pixels for a
  // one-pixel pen).
  std::vector<double> dashes;
};

struct Brush {
  std::uint32_t style = kBrushSolid;
  std::uint32_t color = 0xFFFFFF;
  std::uint32_t hatch = 0;
  // The tile of a pattern brush.
  std::shared_ptr<const Picture> pattern;
};

// A logical font as the files describe it; metafile/fonts finds a face
// for it. The default is the system font a device context starts with.
struct Font {
  // In logical units: negative is the character height, positive the cell
  // height (ascent and descent), 0 a default size.
  double height = 16;
  // The average character width in logical units; 0 keeps the face's own.
  double width = 0;
  // Of the baseline, in tenths of a degree counter-clockwise.
  double escapement = 0;
  int weight = 700;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  std::uint8_t charset = 0;
  std::uint8_t pitch_and_family = 0;
  // UTF-8.
  std::string face = "System";
};

struct Object {
  // Palettes and regions take a slot but draw nothing when selected.
  enum class Kind { kPen, kBrush, kFont, kOther };
  Kind kind = Kind::kOther;
  Pen pen;
  Brush brush;
  Font font;
};

}  // namespace platform::metafile
