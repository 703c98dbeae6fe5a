// Fuzz-style robustness: every truncation of a valid file, and a few hundred
// deterministic random byte changes, must either decode or raise
// PictureError -- no other exception, no crash, no hang (the sanitizer
// build checks for reads out of bounds and leaks).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics/raster/bmp_decoder.h"
#include "platform/graphics/raster/gif_decoder.h"
#include "platform/graphics/raster/ico_decoder.h"
#include "platform/graphics/raster/jpeg_decoder.h"
#include "support/raster_fixtures.h"

namespace platform {
namespace {

using namespace raster_fixtures;
using Decoder = std::function<Picture(std::span<const std::uint8_t>)>;

constexpr int kFlipRounds = 300;

struct Outcome {
  int decoded = 0;
  int refused = 0;
};

// Tries one damaged input and counts it as decoded or refused. Handlers are tried in order, so
// PictureError stands before std::exception, which would otherwise take it if it is a base class.
void Attempt(const Decoder& decode, const std::vector<std::uint8_t>& bytes, const std::string& what, Outcome& outcome) {
  try {
    const Picture picture = decode(bytes);
    // The width is widened before multiplying, so large dimensions from a damaged header cannot
    // overflow int. A mismatch leaves only this attempt; Shake goes on with the next.
    ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.width) * picture.height) << what;
    ++outcome.decoded;
  } catch (const PictureError&) {
    ++outcome.refused;
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": " << e.what();
  } catch (...) {
    ADD_FAILURE() << what << ": an unknown exception";
  }
}

// Feeds a decoder each proper prefix of a valid file, from empty to one byte short, then
// kFlipRounds copies with one to three byte changes. The file must not be empty, since its size is
// used as a modulus. The seed and the round number in the failure text are enough to repeat a
// case.
void Shake(const std::string& name, const Decoder& decode, const std::vector<std::uint8_t>& valid, std::uint32_t seed) {
  SCOPED_TRACE(name);
  // A fixture that does not decode would be refused at the cuts as well and prove nothing, so
  // Shake ends here.
  ASSERT_NO_THROW(decode(valid)) << "the fixture itself";
  Outcome outcome;
  for (std::size_t size = 0; size < valid.size(); ++size) {
    // Each prefix gets a vector of its own rather than a view into the whole file, so that a read
    // past the cut leaves the allocation and the sanitizer sees it.
    Attempt(decode, std::vector<std::uint8_t>(valid.begin(), valid.begin() + size), "cut to " + std::to_string(size),
            outcome);
  }
  std::mt19937 random(seed);  // mt19937 gives the same numbers everywhere
  for (int round = 0; round < kFlipRounds; ++round) {
    std::vector<std::uint8_t> bytes = valid;
    const int changes = 1 + static_cast<int>(random() % 3);
    std::string what = "round " + std::to_string(round) + ":";
    for (int i = 0; i < changes; ++i) {
      const std::size_t at = random() % bytes.size();
      // The XOR value is 1 to 255, never 0, so each step really alters its byte. Plain modulo is
      // used because the standard distributions may give different numbers on different libraries.
      bytes[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
      what += " byte " + std::to_string(at);
    }
    Attempt(decode, bytes, what, outcome);
  }
  EXPECT_GT(outcome.refused, 0);
}

// Makes a repeatable pattern of values from 0 to keys - 1; with 6 keys, x = 2 and y = 1 give (6 +
// 5 + 2) % 6 = 1. For paletted images keys must not exceed the number of colours, or the valid
// fixture would hold indices outside its palette.
std::vector<std::vector<std::uint32_t>> Rows(int width, int height, int keys) {
  std::vector<std::vector<std::uint32_t>> rows(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y].push_back(static_cast<std::uint32_t>((x * 3 + y * 5 + x * y) % keys));
  }
  return rows;
}

TEST(RasterRobustness, Bmp) {
  DibLayout rgb;
  rgb.width = 7;
  rgb.height = 5;
  rgb.bits = PackRows(Rows(7, 5, 251), 24);
  Shake("BMP 24 bpp", DecodeBmp, BuildBmp(rgb), 1);

  DibLayout paletted;
  paletted.width = 9;
  paletted.height = -4;
  paletted.bpp = 4;
  paletted.clr_used = 6;
  paletted.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
  paletted.bits = PackRows(Rows(9, 4, 6), 4, true);
  Shake("BMP 4 bpp top-down", DecodeBmp, BuildBmp(paletted), 2);

  DibLayout rle8 = paletted;
  // Positive again after the copied -4: the BMP format does not allow run-length coding in
  // top-down bitmaps.
  rle8.height = 6;
  rle8.bpp = 8;
  rle8.compression = kBiRle8;
  rle8.bits = EncodeRle(Rows(9, 6, 6), 8);
  Shake("BMP RLE8", DecodeBmp, BuildBmp(rle8), 3);

  DibLayout rle4 = rle8;
  rle4.bpp = 4;
  rle4.compression = kBiRle4;
  rle4.bits = EncodeRle(Rows(9, 6, 6), 4);
  Shake("BMP RLE4", DecodeBmp, BuildBmp(rle4), 4);

  DibLayout fields;
  fields.header_size = 124;
  fields.width = 5;
  fields.height = 3;
  fields.bpp = 16;
  fields.compression = kBiBitfields;
  // Five bits of red, six of green and five of blue, with no alpha.
  fields.masks = {0xF800, 0x07E0, 0x001F, 0};
  fields.bits = PackRows(Rows(5, 3, 65535), 16);
  Shake("BMP V5 BI_BITFIELDS", DecodeBmp, BuildBmp(fields), 5);
  // With a 40-byte header the masks are no longer header fields but follow it, and a packed DIB
  // has no file header to say where the pixels start.
  fields.header_size = 40;
  Shake("packed DIB BI_BITFIELDS", DecodeDib, BuildDib(fields), 6);

  DibLayout core;
  core.header_size = 12;
  core.width = 6;
  core.height = 2;
  core.bpp = 1;
  core.palette = {0x000000, 0xFFFFFF};
  core.bits = PackRows(Rows(6, 2, 2), 1);
  Shake("BMP core header", DecodeBmp, BuildBmp(core), 7);
}

TEST(RasterRobustness, Ico) {
  auto icon = [](int bpp, std::vector<std::uint32_t> palette, int keys) {
    DibLayout layout;
    layout.width = 6;
    layout.height = 2 * 4;
    layout.bpp = static_cast<std::uint16_t>(bpp);
    // Must come before the move below, which takes the colours out of the parameter.
    layout.clr_used = static_cast<std::uint32_t>(palette.size());
    layout.palette = std::move(palette);
    layout.bits = PackRows(Rows(6, 4, keys), bpp);
    const std::vector<std::uint8_t> mask = PackMask({{1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0}, {0}, {1, 1}});
    layout.bits.insert(layout.bits.end(), mask.begin(), mask.end());
    return IconImage{6, 4, static_cast<std::uint16_t>(bpp), BuildDib(layout)};
  };
  Shake("ICO", DecodeIco, BuildIco({icon(4, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, 4), icon(32, {}, 0x7FFFFFFF)}),
        11);
  Shake("ICO 8 bpp", DecodeIco, BuildIco({icon(8, {0x000000, 0xFF0000, 0x00FF00}, 3)}), 12);
  PngLayout png;
  png.width = 6;
  png.height = 4;
  png.colour_type = 3;
  png.bit_depth = 2;
  png.palette = {0x000000, 0xFF0000, 0x00FF00};
  png.palette_alpha = {0x00, 0x80};
  for (const auto& row : Rows(6, 4, 3)) png.rows.emplace_back(row.begin(), row.end());
  // The PNG entry states 0 for its size, which an ICO directory reads as 256, while the image
  // itself is 6 x 4.
  Shake("ICO with a PNG image", DecodeIco, BuildIco({icon(4, {0x000000, 0xFF0000}, 2), {0, 0, 0, EncodePng(png)}}), 13);
}

TEST(RasterRobustness, Jpeg) {
  std::vector<std::uint32_t> pixels;
  // Adds 1, 3 and 7 to the three colour bytes at each step, so pixel 2 is 0x02060E.
  for (int i = 0; i < 16 * 16; ++i) pixels.push_back(static_cast<std::uint32_t>(i * 0x010307));
  Shake("JPEG baseline", DecodeJpeg, EncodeJpeg(16, 16, pixels, 3, 75), 21);
  Shake("JPEG progressive", DecodeJpeg, EncodeJpeg(16, 16, pixels, 3, 75, true), 22);
  Shake("JPEG grayscale", DecodeJpeg, EncodeJpeg(16, 8, pixels, 1, 75), 23);
}

TEST(RasterRobustness, Gif) {
  GifLayout layout;
  layout.screen_width = 8;
  layout.screen_height = 7;
  layout.global_colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  layout.left = 1;
  layout.top = 1;
  layout.width = 6;
  layout.height = 5;
  layout.transparent = 2;
  for (int i = 0; i < 30; ++i) layout.indices.push_back(static_cast<std::uint8_t>((i * 7 / 3) % 4));
  Shake("GIF", DecodeGif, EncodeGif(layout), 31);
  layout.interlaced = true;
  layout.local_colours = {0x112233, 0x445566};
  layout.extra_frames = 1;
  // The local table has two colours, so indices 0 to 3 are folded to 0 and 1; the transparent
  // index 2 then no longer occurs.
  for (auto& index : layout.indices) index %= 2;
  Shake("GIF interlaced, local colours, two frames", DecodeGif, EncodeGif(layout), 32);
  layout.interlaced = false;
  // Shake first requires the undamaged input to decode, so a missing end code has to be accepted.
  Shake("GIF without its end code", DecodeGif, BuildGif(layout, 2, EncodeLzw(layout.indices, 2, {.end_code = false})),
        33);
}

}  // namespace
}  // namespace platform
