#pragma once
// PNG decoding through libpng, for the icon images that are stored as PNG.
// Private to platform/graphics.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/picture/picture.h"

namespace platform::raster {

struct PngImage {
  // The colours, every pixel opaque; has_mask false.
  Picture picture;
  // One alpha value (0..255) per pixel, row by row from the top; 255
  // throughout when the PNG has neither an alpha channel nor a transparent
  // colour.
  std::vector<std::uint8_t> alpha;
};

// Decodes the PNG `data` as it is stored, with no gamma or colour-space
// conversion; 16-bit samples are rounded to 8 bits. Damaged data raises
// PictureError "<format>: PNG image: <cause>". A size beyond the picture
// limits raises AllocatePicture's error and a size the data cannot hold
// (deflate packs at most 1032 bytes into one) "<format>: N bytes are too
// few for a W x H PNG image", both before anything is decoded.
PngImage DecodePngImage(std::span<const std::uint8_t> data, const std::string& format);

}  // namespace platform::raster
