/*
 * Hands out a picture's pixels, decoding the kept bytes only when nobody still holds the last
 * result.
 */
#include "menu/menu_picture.h"

#include "platform/graphics/picture_loader.h"

namespace menu {

MenuPicture MenuPicture::Encoded(std::shared_ptr<const EncodedPicture> encoded) {
  MenuPicture picture;
  picture.encoded_ = std::move(encoded);
  return picture;
}

std::shared_ptr<const platform::Picture> MenuPicture::Get() const {
  if (held_ || !encoded_) return held_;
  // An expired or never set weak pointer gives null, which leads to decoding.
  if (auto shown = decoded_.lock()) return shown;
  auto picture =
      std::make_shared<const platform::Picture>(platform::DecodePicture(encoded_->extension, encoded_->bytes.bytes));
  decoded_ = picture;
  return picture;
}

}  // namespace menu
