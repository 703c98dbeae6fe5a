/*
 * Validates picture dimensions and allocates pixel storage only for sizes that pass.
 */
#include "platform/graphics/picture/picture.h"

#include <string>

#include "platform/errors.h"

namespace platform {

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 1 || height < 1) throw PictureError("Picture size " + size + " is not valid");
  // The sides are tested first, so the product is at most 16384 * 16384 and cannot overflow; 8192
  // x 8192 just meets the pixel limit.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    throw PictureError("Picture size " + size + " is too large");
  }
}

Picture AllocatePicture(std::int64_t width, std::int64_t height, std::uint32_t fill) {
  // Must come first: it makes the narrowing casts below lossless.
  CheckPictureSize(width, height);
  Picture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.assign(static_cast<std::size_t>(width * height), fill);
  return picture;
}

}  // namespace platform
