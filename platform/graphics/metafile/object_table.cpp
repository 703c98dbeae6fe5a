/*
 * Keeps the drawing objects that metafile records refer to by number, and builds the predefined
 * ones that take no slot. An object enters at a number the caller gives or at the lowest empty
 * one; both ways end in Put, which keeps the slots and the set of freed numbers in step. Numbers
 * from callers are checked against the declared size, while the slot vector grows only as far as
 * the highest number used.
 */
#include "platform/graphics/metafile/object_table.h"

#include <algorithm>
#include <cstdint>

#include "platform/errors.h"

namespace platform::metafile {

// A larger size is clamped, since a plain narrowing would wrap it to a small table.
ObjectTable::ObjectTable(std::string format, std::size_t size)
    : format_(std::move(format)), size_(static_cast<std::uint32_t>(std::min<std::size_t>(size, UINT32_MAX))) {}

void ObjectTable::CheckIndex(std::uint32_t index) const {
  if (index >= size_) {
    throw PictureError(format_ + ": object index " + std::to_string(index) + " is out of range");
  }
}

void ObjectTable::Put(std::uint32_t index, Object object) {
  CheckIndex(index);
  // Slots passed over stay empty: putting 5 into a vector of 2 leaves 2 to 4 without an object.
  if (index >= slots_.size()) slots_.resize(std::size_t{index} + 1);
  slots_[index] = std::move(object);
  // A number left in the free set would let PutInFreeSlot overwrite this live object.
  free_.erase(index);
}

void ObjectTable::PutInFreeSlot(Object object) {
  if (!free_.empty()) {
    Put(*free_.begin(), std::move(object));
    return;
  }
  while (next_unused_ < slots_.size() && slots_[next_unused_]) ++next_unused_;
  if (next_unused_ >= size_) throw PictureError(format_ + ": object table is full");
  Put(next_unused_++, std::move(object));
}

// The pointer leads into the slot vector, so a later Put that grows the vector invalidates it.
const Object* ObjectTable::Find(std::uint32_t index) const {
  CheckIndex(index);
  return index < slots_.size() && slots_[index] ? &*slots_[index] : nullptr;
}

void ObjectTable::Remove(std::uint32_t index) {
  CheckIndex(index);
  if (index < slots_.size()) slots_[index].reset();
  // Higher slots are found by the scan in PutInFreeSlot: with next_unused_ at 3, removing 1 lists
  // it, removing 7 only empties it.
  if (index < next_unused_) free_.insert(index);
}

namespace {

constexpr std::uint8_t kFixedPitch = 0x31;     // fixed pitch, modern family
constexpr std::uint8_t kVariablePitch = 0x22;  // variable pitch, swiss family

Object StockFont(const char* face, double height, int weight, std::uint8_t pitch_and_family) {
  Object o;
  o.kind = Object::Kind::kFont;
  o.font.face = face;
  o.font.height = height;
  o.font.weight = weight;
  o.font.pitch_and_family = pitch_and_family;
  return o;
}

}  // namespace

std::optional<Object> StockObject(std::uint32_t index) {
  constexpr std::uint32_t kStock = 0x80000000u;
  if (index < kStock) return std::nullopt;
  auto brush = [](std::uint32_t style, std::uint32_t color) {
    Object o;
    o.kind = Object::Kind::kBrush;
    o.brush.style = style;
    o.brush.color = color;
    return o;
  };
  auto pen = [](std::uint32_t style, std::uint32_t color) {
    Object o;
    o.kind = Object::Kind::kPen;
    o.pen.style = style;
    o.pen.color = color;
    return o;
  };
  switch (index - kStock) {
    case 0: return brush(kBrushSolid, 0xFFFFFF);
    case 1: return brush(kBrushSolid, 0xC0C0C0);
    case 2: return brush(kBrushSolid, 0x808080);
    case 3: return brush(kBrushSolid, 0x404040);
    case 4: return brush(kBrushSolid, 0x000000);
    case 5: return brush(kBrushNull, 0);
    case 6: return pen(0, 0xFFFFFF);
    case 7: return pen(0, 0x000000);
    case 8: return pen(kPenNull, 0);
    // The colour-settable pen and brush start white and black.
    case 18: return brush(kBrushSolid, 0xFFFFFF);
    case 19: return pen(0, 0x000000);
    // The stock fonts, by their usual faces and sizes; 15 is the palette.
    case 10: return StockFont("Terminal", 12, 400, kFixedPitch);
    case 11: return StockFont("Courier", 13, 400, kFixedPitch);
    case 12: return StockFont("MS Sans Serif", 13, 400, kVariablePitch);
    case 13:
    case 14: return StockFont("System", 16, 700, kVariablePitch);
    case 16: return StockFont("Fixedsys", 15, 400, kFixedPitch);
    // The negative height gives the em size itself; the positive ones above are split over ascent
    // plus descent when text is laid out.
    case 17: return StockFont("MS Shell Dlg", -11, 400, kVariablePitch);
    default:
      // Reached by 9 and 15, which yield a default object, so callers can tell them from unknown
      // numbers.
      if (index - kStock <= 17) return Object{};
      return std::nullopt;
  }
}

}  // namespace platform::metafile
