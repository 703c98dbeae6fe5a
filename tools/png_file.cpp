/*
 * Converts between 0xRRGGBB pixels and 8-bit RGB PNG files. Writing packs the pixels into bytes,
 * builds a table of pointers to the rows and lets WriteRows drive libpng's row interface; reading
 * goes through libpng's simplified png_image calls. Failures on either side end as
 * platform::FileOpenError.
 */
#include "tools/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/errors.h"

namespace skin_tool {

namespace {

// libpng reports errors by a long jump back here; nothing between the
// setjmp and the jump owns anything, so nothing is skipped.
bool WriteRows(std::FILE* file, int width, int height, std::vector<png_bytep>& rows, std::string& why) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Also reached when `png` itself is null, which libpng accepts here.
    png_destroy_write_struct(&png, nullptr);
    why = "out of memory";
    return false;
  }
  // Must come before the calls below, since an error in any of them jumps back to this point. The
  // first pass gives 0 and goes on; a jump gives another value and enters the branch.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    why = "libpng failed";
    return false;
  }
  png_init_io(png, file);
  // Frames are written many at a time and read by people: fast compression
  // of flat skin art beats small files.
  png_set_compression_level(png, 1);
  // Sub stores each byte less the same channel of the pixel to its left, so flat runs turn into
  // zeros, which pack well even at level 1.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
  // The cast comes first so that the product is not worked out in int. Bytes start at zero, so
  // pixels missing from a short vector come out black.
  std::vector<png_byte> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < pixels.size() && i * 3 < rgb.size(); ++i) {
    // The casts keep the low eight bits: 0x00123456 gives 0x12, 0x34, 0x56.
    rgb[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  // Rows point into `rgb`, which must not be resized from here on. At width 2, row 1 starts at
  // byte 6.
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * width * 3;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw platform::FileOpenError("Cannot write " + path + ": " + std::strerror(errno));
  std::string why;
  const bool written = WriteRows(file, width, height, rows, why);
  // Closed even after a failure, and before the file is removed. Buffered data is flushed here, so
  // a write error may show only now.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    throw platform::FileOpenError("Cannot write " + path + ": " + (written ? std::string("write failed") : why));
  }
}

PngPixels ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw platform::FileOpenError("Cannot read " + path + ": " + image.message);
  }
  // Has to be set before PNG_IMAGE_SIZE, which works out the buffer from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    throw platform::FileOpenError("Cannot read " + path + ": " + why);
  }
  PngPixels out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = (std::uint32_t{rgb[i * 3]} << 16) | (std::uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  }
  return out;
}

}  // namespace skin_tool
