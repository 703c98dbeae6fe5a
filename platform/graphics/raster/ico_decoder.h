#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics/picture/picture.h"

namespace platform {

// Bytes of a whole file in, a picture out; damaged or unsupported data raises
// PictureError with the cause. Decodes the largest image of the icon (by
// width * height as the directory gives them, then by bits per pixel; on a
// tie the first), a bitmap or a PNG image. A bitmap's AND mask makes pixels
// transparent; a 32-bit bitmap with a nonzero alpha channel uses alpha >= 128
// as opaque instead, and so does a PNG image (whose size is its own, not the
// directory's). has_mask is true.
Picture DecodeIco(std::span<const std::uint8_t> data);

}  // namespace platform
