/*
 * Refuses every ICO picture with EInvalidGraphic, without reading the bytes.
 */
#include "platform/graphics/ico_decoder.h"

#include "platform/text/errors.h"

namespace platform {

Picture DecodeIco(std::span<const std::uint8_t>) {
  throw EInvalidGraphic("ICO pictures are not supported yet");
}

}  // namespace platform
