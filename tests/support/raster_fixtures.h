#pragma once
// Builders for the raster decoder tests: BMP files and packed DIBs, icons,
// and JPEG and GIF data made with libjpeg's and giflib's encoders. Everything
// is made in memory, so each test shows the bytes it decodes.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/picture/picture.h"

namespace raster_fixtures {

// Appends little-endian values.
class Bytes {
 public:
  Bytes& U8(std::uint32_t value);
  Bytes& U16(std::uint32_t value);
  Bytes& U32(std::uint32_t value);
  Bytes& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
  Bytes& Append(const std::vector<std::uint8_t>& bytes);
  Bytes& Zeros(std::size_t count);
  const std::vector<std::uint8_t>& data() const { return data_; }
  std::size_t size() const { return data_.size(); }

 private:
  std::vector<std::uint8_t> data_;
};

// BMP compression values.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;

struct DibLayout {
  std::uint32_t header_size = 40;  // 12 core (OS/2), 40 info, 52 V2, 56 V3, 108 V4, 124 V5
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t planes = 1;
  std::uint16_t bpp = 24;
  std::uint32_t compression = kBiRgb;
  std::uint32_t clr_used = 0;
  // Red, green, blue[, alpha]: inside a header of 52 bytes or more, else
  // written as three DWORDs after the header.
  std::vector<std::uint32_t> masks;
  // 0xRRGGBB; written as RGBQUADs (RGBTRIPLEs for a core header).
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> bits;
};

// A packed DIB: header, masks, colour table, bits.
std::vector<std::uint8_t> BuildDib(const DibLayout& layout);
// BITMAPFILEHEADER + the DIB. `gap` bytes of filler lie between the colour
// table and the bits (bfOffBits counts them); `off_bits` overrides bfOffBits.
std::vector<std::uint8_t> BuildBmp(const DibLayout& layout, std::size_t gap = 0,
                                   std::optional<std::uint32_t> off_bits = std::nullopt);

// Rows of pixel values (palette indices for 1/4/8 bits, 0xRRGGBB-style raw
// values for 16/24/32) given top to bottom, packed as DIB bits: each row
// padded to 4 bytes, stored bottom-up unless `top_down`.
std::vector<std::uint8_t> PackRows(const std::vector<std::vector<std::uint32_t>>& rows, int bpp, bool top_down = false);

// The same rows as BI_RLE8 (bpp 8) or BI_RLE4 (bpp 4) data: runs of equal
// pixels as (count, value), other stretches of 3 or more pixels in absolute
// mode, an end-of-line after each row and end-of-bitmap after the last.
std::vector<std::uint8_t> EncodeRle(const std::vector<std::vector<std::uint32_t>>& rows, int bpp);

// An AND mask (1 = transparent) in DIB order: bottom-up, rows padded to 4 bytes.
std::vector<std::uint8_t> PackMask(const std::vector<std::vector<int>>& rows);

struct IconImage {
  std::uint8_t dir_width = 0;   // 0 means 256
  std::uint8_t dir_height = 0;  // 0 means 256
  std::uint16_t dir_bpp = 0;
  std::vector<std::uint8_t> data;  // the DIB (double height) or PNG bytes
};
// ICONDIR + ICONDIRENTRYs + the images, in order.
std::vector<std::uint8_t> BuildIco(const std::vector<IconImage>& images, std::uint16_t type = 1);

// JPEG through libjpeg's compression interface. `pixels` are 0xRRGGBB, row
// by row; components is 3 (RGB in, YCbCr stored), 1 (gray: the blue byte) or
// 4 (CMYK: the four bytes of each value, C in the top byte, stored as given).
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint32_t>& pixels,
                                     int components = 3, int quality = 95, bool progressive = false);

struct GifLayout {
  int screen_width = 0;
  int screen_height = 0;
  std::vector<std::uint32_t> global_colours;  // 0xRRGGBB; empty: none (2, 4, ..., 256 entries)
  std::vector<std::uint32_t> local_colours;   // empty: none
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int transparent = -1;               // -1: no Graphics Control Extension
  std::vector<std::uint8_t> indices;  // width * height, top to bottom
  int extra_frames = 0;               // copies of the frame appended after it
};
// GIF89a through giflib's EGif* encoder.
std::vector<std::uint8_t> EncodeGif(const GifLayout& layout);

// An LZW encoder of our own, for streams giflib does not write: without the
// end code, or letting the code table fill up to 4096 codes with no clear
// code after it (a deferred clear: the codes go on at 12 bits).
struct LzwOptions {
  bool clear_when_full = true;
  bool end_code = true;
};
std::vector<std::uint8_t> EncodeLzw(const std::vector<std::uint8_t>& indices, int min_code_size,
                                    const LzwOptions& options = {});
// Codes packed from the low bit up, each {code, width in bits}, for streams
// made by hand.
std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes);
// A GIF89a file of the layout's screen, colour tables, transparency and
// image descriptor (one frame) whose image data is `lzw`, given as it is,
// in sub-blocks of up to 255 bytes.
std::vector<std::uint8_t> BuildGif(const GifLayout& layout, int min_code_size, const std::vector<std::uint8_t>& lzw);

struct PngLayout {
  int width = 0;
  int height = 0;
  int colour_type = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  int bit_depth = 8;    // 1, 2, 4, 8 or 16, as the colour type allows
  bool interlaced = false;
  std::vector<std::uint32_t> palette;       // 0xRRGGBB (colour type 3)
  std::vector<std::uint8_t> palette_alpha;  // a tRNS chunk for the palette; empty: none
  // Samples of each row, top to bottom, the channels of a pixel side by side
  // (R, G, B, A; grey, alpha; or a palette index).
  std::vector<std::vector<std::uint16_t>> rows;
};
// A PNG through libpng's writer.
std::vector<std::uint8_t> EncodePng(const PngLayout& layout);
// Rows of 8-bit RGBA samples from pixels 0xAARRGGBB.
std::vector<std::vector<std::uint16_t>> RgbaSamples(const std::vector<std::vector<std::uint32_t>>& pixels);

// A picture filled from a grid of keys mapped through `colours` (0xAARRGGBB).
platform::Picture MakePicture(const std::vector<std::vector<int>>& grid, const std::vector<std::uint32_t>& colours,
                              bool has_mask = false);

// Empty when `actual` equals `expected` (size, has_mask, every pixel), else a
// description of the first difference.
std::string Difference(const platform::Picture& actual, const platform::Picture& expected);
// The same, allowing each colour channel to differ by up to `tolerance`.
std::string Difference(const platform::Picture& actual, const platform::Picture& expected, int tolerance);

}  // namespace raster_fixtures
