#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics/picture/picture.h"

namespace platform {

// Bytes of a whole file in, a picture out; damaged or unsupported data raises
// PictureError with the cause.
Picture DecodeEmf(std::span<const std::uint8_t> data);

}  // namespace platform
