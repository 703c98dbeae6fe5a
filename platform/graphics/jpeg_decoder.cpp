/*
 * Refuses every JPEG picture with EInvalidGraphic, without reading the bytes.
 */
#include "platform/graphics/jpeg_decoder.h"

#include "platform/text/errors.h"

namespace platform {

Picture DecodeJpeg(std::span<const std::uint8_t>) {
  throw EInvalidGraphic("JPEG pictures are not supported yet");
}

}  // namespace platform
