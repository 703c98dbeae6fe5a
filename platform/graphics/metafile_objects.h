#pragma once
// Drawing objects of the metafile decoders and the table that records index
// them. Private to platform/graphics.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/picture.h"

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

// A logical font as the files describe it; metafile_fonts finds a face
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

class ObjectTable {
 public:
  // `size` slots, numbered from 0; `format` names the file kind in errors.
  ObjectTable(std::string format, std::size_t size);

  // The slot `index` (an index beyond the table raises PictureError).
  void Put(std::uint32_t index, Object object);
  // The lowest free slot, as a 16-bit metafile numbers its objects; raises
  // PictureError when the table is full.
  void PutInFreeSlot(Object object);
  // nullptr for an empty slot.
  const Object* Find(std::uint32_t index) const;
  void Remove(std::uint32_t index);

 private:
  void CheckIndex(std::uint32_t index) const;

  std::string format_;
  std::uint32_t size_;
  // Grows up to size_ as slots are used.
  std::vector<std::optional<Object>> slots_;
  // Free slots below next_unused_, kept apart so a file that keeps creating
  // and deleting cannot make every creation search the whole table. Slots
  // from next_unused_ on are looked at only as they are reached, so a header
  // claiming 65535 objects costs no set of that size.
  std::set<std::uint32_t> free_;
  std::uint32_t next_unused_ = 0;
};

// The enhanced metafile's stock objects, addressed as 0x80000000 | number;
// nothing for other numbers.
std::optional<Object> StockObject(std::uint32_t index);

}  // namespace platform::metafile
