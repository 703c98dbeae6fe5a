/*
 * Refuses every BMP picture with an error, without reading its bytes.
 */
#include "platform/graphics/bmp_decoder.h"

#include "platform/text/errors.h"

namespace platform {

Picture DecodeBmp(std::span<const std::uint8_t>) {
  throw EInvalidGraphic("BMP pictures are not supported yet");
}

}  // namespace platform
