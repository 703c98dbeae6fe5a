/*
 * Refuses every EMF picture with EInvalidGraphic, without reading the bytes.
 */
#include "platform/graphics/emf_decoder.h"

#include "platform/text/errors.h"

namespace platform {

Picture DecodeEmf(std::span<const std::uint8_t>) {
  throw EInvalidGraphic("EMF pictures are not supported yet");
}

}  // namespace platform
