#include "platform/graphics/metafile_objects.h"

#include "platform/errors.h"

namespace platform::metafile {

ObjectTable::ObjectTable(std::string format, std::size_t size) : format_(std::move(format)), slots_(size) {
  for (std::uint32_t i = 0; i < size; ++i) free_.insert(free_.end(), i);
}

void ObjectTable::CheckIndex(std::uint32_t index) const {
  if (index >= slots_.size()) {
    throw EInvalidGraphic(format_ + ": object index " + std::to_string(index) + " is out of range");
  }
}

void ObjectTable::Put(std::uint32_t index, Object object) {
  CheckIndex(index);
  slots_[index] = std::move(object);
  free_.erase(index);
}

void ObjectTable::PutInFreeSlot(Object object) {
  if (free_.empty()) throw EInvalidGraphic(format_ + ": object table is full");
  Put(*free_.begin(), std::move(object));
}

const Object* ObjectTable::Find(std::uint32_t index) const {
  CheckIndex(index);
  return slots_[index] ? &*slots_[index] : nullptr;
}

void ObjectTable::Remove(std::uint32_t index) {
  CheckIndex(index);
  slots_[index].reset();
  free_.insert(index);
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
    default:
      // Fonts and the palette.
      if (index - kStock <= 17) return Object{};
      return std::nullopt;
  }
}

}  // namespace platform::metafile
