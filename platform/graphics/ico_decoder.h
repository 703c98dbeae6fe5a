#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics/picture.h"

namespace platform {

// Bytes of a whole file in, a picture out; damaged or unsupported data raises
// EInvalidGraphic with the cause. Decodes the largest image of the icon (by
// width * height, then by bits per pixel; on a tie the first). PNG-compressed
// images are not supported: they are passed over, and an icon holding only
// such images is refused ("ICO: PNG-compressed icons are not supported").
// The AND mask makes pixels transparent; a 32-bit image with a nonzero alpha
// channel uses alpha >= 128 as opaque instead. has_mask is true.
Picture DecodeIco(std::span<const std::uint8_t> data);

}  // namespace platform
