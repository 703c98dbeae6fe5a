#include "platform/graphics/raster/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics/picture/byte_reader.h"
#include "platform/graphics/raster/gif_lzw.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw PictureError("GIF: " + what); }

// Files whose data holds no pixel at all keep the messages they were always
// refused with.
constexpr char kDefective[] = "Image is defective, decoding aborted";

// An LZW code takes at least 2 bits and stands for at most 4096 pixels.
constexpr std::int64_t kMaxPixelsPerDataByte = 4 * 4096;

// The first image of the file, as its blocks say.
struct FirstImage {
  int screen_width = 0;
  int screen_height = 0;
  std::span<const std::uint8_t> global_colours;  // RGB triples; empty when there is no table
  std::optional<int> transparent;                // from the last Graphics Control Extension before the image
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::span<const std::uint8_t> local_colours;
  int min_code_size = 0;
  std::vector<std::uint8_t> codes;  // the data sub-blocks joined
  bool cut = false;                 // the file ends inside the data sub-blocks
};

std::span<const std::uint8_t> ColourTable(ByteReader& reader, std::uint8_t flags) {
  if (!(flags & 0x80)) return {};
  return reader.Take(std::size_t{3} << ((flags & 7) + 1));
}

// An extension's sub-blocks; a Graphics Control Extension's first one gives
// the transparent colour.
void ReadExtension(ByteReader& reader, FirstImage& image) {
  const std::uint8_t label = reader.U8();
  bool first = true;
  for (std::uint8_t size = reader.U8(); size != 0; size = reader.U8()) {
    const std::span<const std::uint8_t> block = reader.Take(size);
    if (label == 0xF9 && first && size >= 4) {  // flags, delay (2), transparent index
      image.transparent.reset();
      if (block[0] & 1) image.transparent = block[3];
    }
    first = false;
  }
}

// The image's data sub-blocks, up to where the file ends if it ends inside
// them: what a cut file holds is still shown.
void ReadImageData(ByteReader& reader, FirstImage& image) {
  for (;;) {
    if (reader.remaining() == 0) {
      image.cut = true;
      return;
    }
    const std::size_t size = reader.U8();
    if (size == 0) return;
    const std::span<const std::uint8_t> block = reader.Take(std::min(size, reader.remaining()));
    image.codes.insert(image.codes.end(), block.begin(), block.end());
    if (block.size() < size) {
      image.cut = true;
      return;
    }
  }
}

// Walks the blocks up to and through the first image; nothing after it is
// read.
FirstImage ReadFirstImage(std::span<const std::uint8_t> data) {
  ByteReader reader(data, "GIF");
  if (data.size() < 6 || std::memcmp(data.data(), "GIF", 3) != 0) Fail("not a GIF file");
  reader.Skip(6);  // "GIF87a" or "GIF89a"
  FirstImage image;
  image.screen_width = reader.U16();
  image.screen_height = reader.U16();
  const std::uint8_t screen_flags = reader.U8();
  reader.Skip(2);  // background colour, aspect ratio
  image.global_colours = ColourTable(reader, screen_flags);
  for (;;) {
    const std::uint8_t block = reader.U8();
    if (block == 0x21) {
      ReadExtension(reader, image);
    } else if (block == 0x2C) {  // image descriptor
      image.left = reader.U16();
      image.top = reader.U16();
      image.width = reader.U16();
      image.height = reader.U16();
      const std::uint8_t flags = reader.U8();
      const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
      if (image.width == 0 || image.height == 0) Fail("image size " + size + " is not valid");
      if (std::int64_t{image.width} * image.height > kMaxPicturePixels) Fail("image size " + size + " is too large");
      image.interlaced = (flags & 0x40) != 0;
      image.local_colours = ColourTable(reader, flags);
      image.min_code_size = reader.U8();
      ReadImageData(reader, image);
      return image;
    } else if (block == 0x3B) {  // trailer
      Fail("no image in file");
    } else {
      Fail("unknown block type " + std::to_string(block));
    }
  }
}

// The image row each row of the stream fills: four passes when interlaced.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  }
  return order;
}

// Colour of each index: 0 (transparent) for the transparent one, black
// beyond the table.
std::vector<std::uint32_t> Colours(std::span<const std::uint8_t> table, std::optional<int> transparent) {
  std::vector<std::uint32_t> colours(256, kOpaque);
  for (std::size_t i = 0; i < colours.size() && 3 * i + 2 < table.size(); ++i) {
    colours[i] |= (std::uint32_t{table[3 * i]} << 16) | (std::uint32_t{table[3 * i + 1]} << 8) | table[3 * i + 2];
  }
  if (transparent) colours[static_cast<std::size_t>(*transparent)] = 0;
  return colours;
}

}  // namespace

Picture DecodeGif(std::span<const std::uint8_t> data) {
  const FirstImage image = ReadFirstImage(data);
  const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
  if (image.min_code_size < raster::kMinLzwCodeSize || image.min_code_size > raster::kMaxLzwCodeSize) {
    Fail("LZW code size " + std::to_string(image.min_code_size) + " is not valid");
  }
  if (image.codes.empty()) Fail(image.cut ? "data ends early" : kDefective);
  const std::int64_t pixels = std::int64_t{image.width} * image.height;
  if (pixels > static_cast<std::int64_t>(image.codes.size()) * kMaxPixelsPerDataByte) {
    Fail("image data is too short for a " + size + " image");
  }
  // A screen given as 0 wide or high takes the image's extent.
  const std::int64_t canvas_width = image.screen_width != 0 ? image.screen_width : image.left + image.width;
  const std::int64_t canvas_height = image.screen_height != 0 ? image.screen_height : image.top + image.height;
  CheckPictureSize(canvas_width, canvas_height);
  const std::span<const std::uint8_t> table = !image.local_colours.empty() ? image.local_colours : image.global_colours;
  if (table.empty()) Fail("the image has no colour table");

  std::vector<std::uint8_t> indices(static_cast<std::size_t>(pixels));
  const raster::LzwResult decoded = raster::DecodeLzw(image.codes, image.min_code_size, indices);
  if (decoded.pixels == 0)
    Fail(decoded.end == raster::LzwEnd::kDataEnded && image.cut ? "data ends early" : kDefective);

  // Made only once some pixels have decoded, so data that holds none costs
  // no canvas. What the data does not reach stays transparent.
  Picture picture = AllocatePicture(canvas_width, canvas_height, 0);
  const std::vector<std::uint32_t> colours = Colours(table, image.transparent);
  const std::vector<int> rows = RowOrder(image.height, image.interlaced);
  const std::size_t width = static_cast<std::size_t>(image.width);
  for (std::size_t row = 0; row * width < decoded.pixels; ++row) {
    const std::int64_t y = std::int64_t{image.top} + rows[row];
    if (y >= picture.height) continue;
    const std::uint8_t* src = indices.data() + row * width;
    const std::size_t count = std::min(width, decoded.pixels - row * width);
    for (std::size_t fx = 0; fx < count; ++fx) {
      const std::int64_t x = std::int64_t{image.left} + static_cast<std::int64_t>(fx);
      if (x >= picture.width) break;
      picture.At(static_cast<int>(x), static_cast<int>(y)) = colours[src[fx]];
    }
  }
  const bool covers = image.left == 0 && image.top == 0 && image.width >= picture.width &&
                      image.height >= picture.height && decoded.pixels == indices.size();
  picture.has_mask = image.transparent.has_value() || !covers;
  return picture;
}

}  // namespace platform
