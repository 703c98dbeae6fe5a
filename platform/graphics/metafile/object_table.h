#pragma once
// The table of drawing objects that metafile records index. Private to
// platform/graphics.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/draw/drawing_objects.h"

namespace platform::metafile {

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
