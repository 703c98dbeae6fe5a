#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics/picture.h"

namespace platform {

// Bytes of a whole file in, a picture out; damaged or unsupported data raises
// EInvalidGraphic with the cause. Decodes the first image through giflib onto
// a canvas of the logical screen's size (the frame's own extent when the
// screen is given as 0): pixels outside the frame and those of the
// transparent colour (from the frame's Graphics Control Extension) get alpha
// 0, and has_mask is then true. A colour index beyond the colour table draws
// black. Data that ends before the first image is complete is refused.
Picture DecodeGif(std::span<const std::uint8_t> data);

}  // namespace platform
