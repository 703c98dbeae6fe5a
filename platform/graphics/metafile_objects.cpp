/*
 * Keeps drawing objects in numbered slots that grow on demand up to a fixed size, and builds the
 * predefined objects from their numbers. Storing by number and storing in the lowest free slot
 * share one invariant: a slot below next_unused_ is empty exactly when free_ holds its number.
 * Storing and removing must both maintain it.
 */
#include "platform/graphics/metafile_objects.h"

#include <algorithm>
#include <cstdint>

#include "platform/errors.h"

namespace platform::metafile {

ObjectTable::ObjectTable(std::string format, std::size_t size)
    : format_(std::move(format)), size_(static_cast<std::uint32_t>(std::min<std::size_t>(size, UINT32_MAX))) {}

void ObjectTable::CheckIndex(std::uint32_t index) const {
  if (index >= size_) {
    throw EInvalidGraphic(format_ + ": object index " + std::to_string(index) + " is out of range");
  }
}

void ObjectTable::Put(std::uint32_t index, Object object) {
  CheckIndex(index);
  if (index >= slots_.size()) slots_.resize(std::size_t{index} + 1);
  slots_[index] = std::move(object);
  // A slot filled by number must leave free_, or PutInFreeSlot would later overwrite it.
  free_.erase(index);
}

void ObjectTable::PutInFreeSlot(Object object) {
  if (!free_.empty()) {
    // Everything in free_ lies below next_unused_, so its smallest entry is the lowest free slot.
    Put(*free_.begin(), std::move(object));
    return;
  }
  while (next_unused_ < slots_.size() && slots_[next_unused_]) ++next_unused_;
  if (next_unused_ >= size_) throw EInvalidGraphic(format_ + ": object table is full");
  Put(next_unused_++, std::move(object));
}

const Object* ObjectTable::Find(std::uint32_t index) const {
  CheckIndex(index);
  // The pointer aims into slots_, so a later Put that grows the vector invalidates it.
  return index < slots_.size() && slots_[index] ? &*slots_[index] : nullptr;
}

void ObjectTable::Remove(std::uint32_t index) {
  CheckIndex(index);
  if (index < slots_.size()) slots_[index].reset();
  // Higher slots stay out of free_ because the scan in PutInFreeSlot will still reach them.
  if (index < next_unused_) free_.insert(index);
}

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
    // 0x8000000D gives 13, a kOther object; 0x80000014 gives 20, so nothing.
    default:
      // Fonts and the palette.
      if (index - kStock <= 17) return Object{};
      return std::nullopt;
  }
}

}  // namespace platform::metafile
