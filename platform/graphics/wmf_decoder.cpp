/*
 * Refuses every WMF picture with EInvalidGraphic, without looking at its bytes.
 */
#include "platform/graphics/wmf_decoder.h"

#include "platform/text/errors.h"

namespace platform {

Picture DecodeWmf(std::span<const std::uint8_t>) {
  throw EInvalidGraphic("WMF pictures are not supported yet");
}

}  // namespace platform
