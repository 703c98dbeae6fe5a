#include "platform/graphics/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "platform/graphics/byte_reader.h"
#include "platform/errors.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw EInvalidGraphic("GIF: " + what); }

[[noreturn]] void FailGiflib(int error) {
  const char* text = GifErrorString(error);
  Fail(text != nullptr ? text : "damaged data (giflib error " + std::to_string(error) + ")");
}

// Where the first image lies, found by walking the file's blocks before
// giflib sees it.
struct FirstImage {
  int screen_width = 0;
  int screen_height = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::size_t end = 0;  // just past the image's data blocks
};

void SkipColourTable(ByteReader& reader, std::uint8_t flags) {
  if (flags & 0x80) reader.Skip(std::size_t{3} << ((flags & 7) + 1));
}

// Returns the bytes of data the sub-blocks hold.
std::size_t SkipSubBlocks(ByteReader& reader) {
  std::size_t total = 0;
  for (std::uint8_t size = reader.U8(); size != 0; size = reader.U8()) {
    reader.Skip(size);
    total += size;
  }
  return total;
}

// An LZW code takes at least 2 bits and stands for at most 4096 pixels.
constexpr std::int64_t kMaxPixelsPerDataByte = 4 * 4096;

// DGifSlurp reads every image and allocates width * height bytes for each
// before reading its data, so a small file could claim gigabytes. The walk
// checks the first image's size first, and giflib is then given only the
// file up to the end of that image.
FirstImage FindFirstImage(std::span<const std::uint8_t> data) {
  ByteReader reader(data, "GIF");
  if (data.size() < 6 || std::memcmp(data.data(), "GIF", 3) != 0) Fail("not a GIF file");
  reader.Skip(6);  // "GIF87a" or "GIF89a"
  FirstImage image;
  image.screen_width = reader.U16();
  image.screen_height = reader.U16();
  const std::uint8_t screen_flags = reader.U8();
  reader.Skip(2);  // background colour, aspect ratio
  SkipColourTable(reader, screen_flags);
  for (;;) {
    const std::uint8_t block = reader.U8();
    if (block == 0x21) {  // extension: label, sub-blocks
      reader.Skip(1);
      SkipSubBlocks(reader);
    } else if (block == 0x2C) {  // image descriptor
      image.left = reader.U16();
      image.top = reader.U16();
      image.width = reader.U16();
      image.height = reader.U16();
      const std::uint8_t flags = reader.U8();
      if (image.width == 0 || image.height == 0) {
        Fail("image size " + std::to_string(image.width) + " x " + std::to_string(image.height) + " is not valid");
      }
      if (std::int64_t{image.width} * image.height > kMaxPicturePixels) {
        Fail("image size " + std::to_string(image.width) + " x " + std::to_string(image.height) + " is too large");
      }
      SkipColourTable(reader, flags);
      reader.Skip(1);  // LZW minimum code size
      const std::size_t data_bytes = SkipSubBlocks(reader);
      if (std::int64_t{image.width} * image.height > static_cast<std::int64_t>(data_bytes) * kMaxPixelsPerDataByte) {
        Fail("image data is too short for a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
             " image");
      }
      image.end = reader.offset();
      return image;
    } else if (block == 0x3B) {  // trailer
      Fail("no image in file");
    } else {
      Fail("unknown block type " + std::to_string(block));
    }
  }
}

struct MemorySource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* source = static_cast<MemorySource*>(gif->UserData);
  if (length <= 0) return 0;
  const std::size_t count = std::min(static_cast<std::size_t>(length), source->size - source->position);
  std::memcpy(buffer, source->data + source->position, count);
  source->position += count;
  return static_cast<int>(count);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

}  // namespace

Picture DecodeGif(std::span<const std::uint8_t> data) {
  const FirstImage first = FindFirstImage(data);
  // A screen given as 0 wide or high takes the image's extent.
  const std::int64_t canvas_width = first.screen_width != 0 ? first.screen_width : first.left + first.width;
  const std::int64_t canvas_height = first.screen_height != 0 ? first.screen_height : first.top + first.height;
  CheckPictureSize(canvas_width, canvas_height);

  // The file up to the end of the first image, then a trailer.
  std::vector<std::uint8_t> bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(first.end));
  bytes.push_back(0x3B);
  MemorySource source{bytes.data(), bytes.size(), 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
  if (gif == nullptr) FailGiflib(error);
  GifCloser closer{gif};
  if (DGifSlurp(gif) != GIF_OK) FailGiflib(gif->Error);
  if (gif->ImageCount < 1 || gif->SavedImages == nullptr) Fail("no image in file");

  // DGifSlurp stores the rows de-interlaced, top to bottom.
  const SavedImage& image = gif->SavedImages[0];
  const GifImageDesc& desc = image.ImageDesc;
  if (image.RasterBits == nullptr || desc.Width != first.width || desc.Height != first.height) {
    Fail("damaged image data");
  }
  const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (colours == nullptr || colours->Colors == nullptr) Fail("the image has no colour table");

  // Made only once the image has decoded, so damaged data costs no canvas.
  Picture picture = AllocatePicture(canvas_width, canvas_height, 0);
  GraphicsControlBlock control{};
  int transparent = NO_TRANSPARENT_COLOR;
  if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK) transparent = control.TransparentColor;

  for (int fy = 0; fy < desc.Height; ++fy) {
    const std::int64_t y = std::int64_t{desc.Top} + fy;
    if (y >= picture.height) break;
    const GifByteType* src = image.RasterBits + static_cast<std::size_t>(fy) * desc.Width;
    for (int fx = 0; fx < desc.Width; ++fx) {
      const std::int64_t x = std::int64_t{desc.Left} + fx;
      if (x >= picture.width) break;
      const int index = src[fx];
      if (index == transparent) continue;  // stays 0: transparent
      std::uint32_t colour = kOpaque;      // black beyond the table
      if (index < colours->ColorCount) {
        const GifColorType& c = colours->Colors[index];
        colour |= (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
      }
      picture.At(static_cast<int>(x), static_cast<int>(y)) = colour;
    }
  }
  const bool covers = desc.Left == 0 && desc.Top == 0 && desc.Width >= picture.width && desc.Height >= picture.height;
  picture.has_mask = transparent != NO_TRANSPARENT_COLOR || !covers;
  return picture;
}

}  // namespace platform
