#pragma once
// A menu item's picture for one look. Either decoded once and held (the
// tools, which look at every picture), or kept as the file's bytes and
// decoded when a level shows it, so that a big menu does not keep every
// picture's pixels for the whole run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/byte_blocks.h"
#include "platform/graphics/picture/picture.h"

namespace menu {

// A picture file's bytes and the extension that picks its decoder, read and
// checked once without error before they are kept.
struct EncodedPicture {
  std::string extension;
  platform::KeptBytes bytes;
};

class MenuPicture {
 public:
  MenuPicture() = default;
  MenuPicture(std::nullptr_t) {}
  MenuPicture(std::shared_ptr<const platform::Picture> decoded) : held_(std::move(decoded)) {}
  // Decoded on demand; `encoded` may be filled in after this is made, but
  // before the first Get().
  static MenuPicture Encoded(std::shared_ptr<const EncodedPicture> encoded);

  // The pixels, shared with whoever shows them: decoded again only once
  // nobody holds the last decode. Empty where the menu names no picture.
  // GUI thread only.
  std::shared_ptr<const platform::Picture> Get() const;

 private:
  std::shared_ptr<const platform::Picture> held_;
  std::shared_ptr<const EncodedPicture> encoded_;
  mutable std::weak_ptr<const platform::Picture> decoded_;
};

}  // namespace menu
