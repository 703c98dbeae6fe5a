#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics/picture/picture.h"

namespace platform {

// Bytes of a whole file in, a picture out; damaged or unsupported data raises
// PictureError with the cause. Decodes the first image onto a canvas of
// the logical screen's size (the image's own extent when the screen is given
// as 0): pixels outside the image and those of the transparent colour (from
// the Graphics Control Extension before it) get alpha 0, and has_mask is
// then true. A colour index beyond the colour table draws black. Image data
// that is cut short, lacks its end code or turns bad partway shows what it
// decoded, as browsers do; the pixels it does not reach are transparent.
// Data that decodes to no pixel at all is refused.
Picture DecodeGif(std::span<const std::uint8_t> data);

}  // namespace platform
