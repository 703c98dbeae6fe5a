#include "platform/graphics/raster/ico_decoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics/picture/byte_reader.h"
#include "platform/graphics/raster/dib.h"
#include "platform/graphics/raster/png_image.h"

namespace platform {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;

[[noreturn]] void Fail(const std::string& what) { throw PictureError("ICO: " + what); }

struct Entry {
  std::int64_t area = 0;  // width * height from the directory (0 means 256)
  int depth = 0;          // bits per pixel
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
  bool in_file = false;
  bool png = false;
};

// Where a PNG image's IHDR holds its bit depth and colour type (after the
// signature, the chunk's length and name, the width and height).
constexpr std::size_t kPngBitDepth = 24;
constexpr std::size_t kPngColourType = 25;
constexpr std::size_t kPngDepthEnd = 26;

// Bits per pixel of a PNG image as stored.
int PngDepth(int bit_depth, int colour_type) {
  switch (colour_type) {
    case 2: return 3 * bit_depth;  // RGB
    case 4: return 2 * bit_depth;  // grey and alpha
    case 6: return 4 * bit_depth;  // RGBA
    default: return bit_depth;     // grey, palette
  }
}

// Alpha from 128 up is opaque; below it the pixel is left transparent.
void UseAlpha(Picture& picture, const std::vector<std::uint8_t>& alpha) {
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    if (alpha[i] < 128) picture.pixels[i] = 0;
  }
}

}  // namespace

Picture DecodeIco(std::span<const std::uint8_t> data) {
  // ICONDIR: reserved (0), type (1 icon, 2 cursor), number of images.
  if (data.size() < kDirectorySize) Fail("icon directory ends early");
  ByteReader reader(data, "ICO");
  const std::uint16_t reserved = reader.U16();
  const std::uint16_t type = reader.U16();
  const std::uint16_t count = reader.U16();
  if (reserved != 0 || (type != 1 && type != 2)) Fail("not an icon file");
  if (count == 0) Fail("no image in file");
  if (kDirectorySize + kEntrySize * count > data.size()) Fail("icon directory ends early");

  std::vector<Entry> entries(count);
  for (Entry& entry : entries) {
    // ICONDIRENTRY: width, height (0 means 256), colour count, reserved,
    // planes, bit count (a cursor's hot spot instead), bytes, offset.
    const int width = reader.U8();
    const int height = reader.U8();
    reader.Skip(2);  // colour count, reserved
    reader.Skip(2);  // planes
    const std::uint16_t bit_count = reader.U16();
    entry.size = reader.U32();
    entry.offset = reader.U32();
    entry.area = std::int64_t{width == 0 ? 256 : width} * (height == 0 ? 256 : height);
    entry.in_file = entry.size > 0 && std::uint64_t{entry.offset} + entry.size <= data.size();
    const std::uint8_t* image = entry.in_file ? data.data() + entry.offset : nullptr;
    entry.png = entry.in_file && entry.size >= sizeof kPngSignature &&
                std::equal(std::begin(kPngSignature), std::end(kPngSignature), image);
    if (type == 1 && bit_count != 0) {
      entry.depth = bit_count;
    } else if (entry.png && entry.size >= kPngDepthEnd) {
      entry.depth = PngDepth(image[kPngBitDepth], image[kPngColourType]);
    } else if (entry.in_file && !entry.png && entry.size >= 16) {
      entry.depth = image[14] | (image[15] << 8);  // the DIB header's bit count
    }
  }

  // The largest image; on a tie the first.
  const Entry* best = nullptr;
  for (const Entry& entry : entries) {
    if (best == nullptr || entry.area > best->area || (entry.area == best->area && entry.depth > best->depth)) {
      best = &entry;
    }
  }
  if (!best->in_file) Fail("image data lies outside the file");

  const std::span<const std::uint8_t> image = data.subspan(best->offset, best->size);
  if (best->png) {
    raster::PngImage png = raster::DecodePngImage(image, "ICO");
    png.picture.has_mask = true;
    UseAlpha(png.picture, png.alpha);
    return std::move(png.picture);
  }
  raster::DibOptions options;
  options.format = "ICO";
  options.icon = true;
  raster::DibImage dib = raster::DecodeDibImage(image, options);
  Picture& picture = dib.picture;
  picture.has_mask = true;

  const bool use_alpha = std::any_of(dib.alpha.begin(), dib.alpha.end(), [](std::uint8_t alpha) { return alpha != 0; });
  if (use_alpha) {
    UseAlpha(picture, dib.alpha);
    return picture;
  }

  // The AND mask: 1 bit per pixel, rows padded to 4 bytes, in the order of
  // the colour rows; a set bit leaves the pixel transparent.
  const std::int64_t width = picture.width;
  const std::int64_t height = picture.height;
  const std::uint64_t row_bytes = raster::AndMaskBytes(width, 1);
  if (raster::AndMaskBytes(width, height) > image.size() - dib.bits_end) Fail("the AND mask ends early");
  for (std::int64_t r = 0; r < height; ++r) {
    const std::uint8_t* row = image.data() + dib.bits_end + r * row_bytes;
    const std::int64_t y = dib.bottom_up ? height - 1 - r : r;
    for (std::int64_t x = 0; x < width; ++x) {
      if ((row[x >> 3] >> (7 - (x & 7))) & 1) picture.pixels[y * width + x] = 0;
    }
  }
  return picture;
}

}  // namespace platform
