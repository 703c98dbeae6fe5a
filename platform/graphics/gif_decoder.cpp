#include "platform/graphics/gif_decoder.h"

#include "platform/text/errors.h"

namespace platform {

Picture DecodeGif(std::span<const std::uint8_t>) {
  throw EInvalidGraphic("GIF pictures are not supported yet");
}

}  // namespace platform
