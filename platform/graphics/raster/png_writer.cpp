/*
 * Encodes a copy of the pixels into a temporary file through libpng's simplified API, then renames
 * that file onto the target.
 */
#include "platform/graphics/raster/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <vector>

namespace platform {

bool WritePngFile(const Picture& picture, const std::string& path) {
  if (picture.Empty()) return false;
  std::vector<std::uint32_t> pixels = picture.pixels;
  // With no mask, alpha is forced to 255, so 0x00112233 is written as 0xFF112233.
  if (!picture.has_mask) {
    for (std::uint32_t& pixel : pixels) pixel |= kOpaque;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  // 0xAARRGGBB in memory on a little-endian machine.
  static_assert(std::endian::native == std::endian::little);
  image.format = PNG_FORMAT_BGRA;
  // In the target's own directory, as rename cannot cross file systems; the process id keeps two
  // processes apart.
  const std::string part = path + ".part" + std::to_string(::getpid());
  const bool written = png_image_write_to_file(&image, part.c_str(), 0, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!written || std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
