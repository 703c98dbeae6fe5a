/*
 * Checks which image of an icon file the decoder picks, how its pixels become opaque or
 * transparent, and which error text damaged files give. The tests build files in memory: IconDib
 * and Square make bitmap images, PngSquare and WithHeader make PNG ones, and BuildIco joins them
 * with a directory. Decode then runs the decoder and turns a PictureError into its message, with
 * an empty string for success. Tests of the choice give the competing images different colours, so
 * one pixel at the centre tells which was taken.
 */
#include "platform/graphics/raster/ico_decoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/raster_fixtures.h"

namespace platform {
namespace {

using namespace raster_fixtures;
using Rows = std::vector<std::vector<std::uint32_t>>;

// An icon image: a DIB whose header height is twice the picture's, the XOR
// (colour) bits, then the AND mask. `values` are palette indices or raw
// pixels, top to bottom; `mask` 1 = transparent (empty: all 0).
std::vector<std::uint8_t> IconDib(const Rows& values, int bpp, const std::vector<std::uint32_t>& palette,
                                  std::vector<std::vector<int>> mask = {}) {
  // The height is the number of rows and the width is that of the first row, so at least one row
  // must be given.
  const int height = static_cast<int>(values.size());
  const int width = static_cast<int>(values[0].size());
  if (mask.empty()) mask.assign(height, std::vector<int>(width, 0));
  DibLayout layout;
  layout.width = width;
  layout.height = 2 * height;  // XOR bitmap + AND mask
  layout.bpp = static_cast<std::uint16_t>(bpp);
  layout.palette = palette;
  // The count lets a palette be shorter than the depth allows: Square passes 2 colours at 4 bits,
  // where 16 would otherwise be expected and the colour bits would be looked for too far on.
  if (bpp <= 8) layout.clr_used = static_cast<std::uint32_t>(palette.size());  // else 2^bpp entries are read
  layout.bits = PackRows(values, bpp);
  // The mask has no offset of its own in the format; it starts where the colour bits end, so it
  // must be appended straight after them.
  const std::vector<std::uint8_t> and_mask = PackMask(mask);
  layout.bits.insert(layout.bits.end(), and_mask.begin(), and_mask.end());
  return BuildDib(layout);
}

// A square icon image of one colour, `bpp` bits per pixel.
IconImage Square(int side, int bpp, std::uint32_t colour) {
  // Paletted squares use index 1 throughout, with black at index 0, so a decoder that misread the
  // indices as 0 would show black instead of the colour.
  const Rows rows(side, std::vector<std::uint32_t>(side, bpp <= 8 ? 1 : colour));
  std::vector<std::uint32_t> palette;
  if (bpp <= 8) palette = {0x000000, colour};
  IconImage image;
  image.dir_width = static_cast<std::uint8_t>(side);  // 256 becomes 0
  image.dir_height = static_cast<std::uint8_t>(side);
  image.dir_bpp = static_cast<std::uint16_t>(bpp);
  image.data = IconDib(rows, bpp, palette);
  return image;
}

// Returns the error text, or an empty string when the file decodes. The picture is handed to out
// on success alone; after a refusal the caller's picture is unchanged.
std::string Decode(const std::vector<std::uint8_t>& file, Picture* out = nullptr) {
  try {
    Picture picture = DecodeIco(file);
    if (out != nullptr) *out = std::move(picture);
    return "";
  } catch (const PictureError& e) {
    return e.what();
  }
}

TEST(DecodeIco, TakesTheLargestImageThenTheDeepest) {
  struct Case {
    const char* name;
    std::vector<IconImage> images;
    int side;
    std::uint32_t colour;
  };
  // In the first case a 32-pixel image of 4 bits beats a 24-pixel one of 32 bits, so depth counts
  // just between images of equal size.
  const Case cases[] = {
      {"larger wins", {Square(16, 8, 0x111111), Square(32, 4, 0x222222), Square(24, 32, 0x333333)}, 32, 0x222222},
      {"same size: deeper wins",
       {Square(32, 4, 0x111111), Square(32, 24, 0x222222), Square(32, 8, 0x333333), Square(16, 32, 0x444444)},
       32,
       0x222222},
      {"a tie: the first", {Square(16, 8, 0x111111), Square(32, 8, 0x222222), Square(32, 8, 0x333333)}, 32, 0x222222},
      {"width and height 0 mean 256",
       {Square(48, 32, 0x111111), Square(256, 1, 0x222222), Square(64, 32, 0x333333)},
       256,
       0x222222},
  };
  for (const Case& c : cases) {
    Picture picture;
    // A failed ASSERT leaves the whole test, not just this case, since the checks below would read
    // a picture that was never filled.
    ASSERT_EQ(Decode(BuildIco(c.images), &picture), "") << c.name;
    EXPECT_EQ(picture.width, c.side) << c.name;
    EXPECT_EQ(picture.height, c.side) << c.name;
    // The mask is expected even though Square's AND mask is all 0 and hides no pixel.
    EXPECT_TRUE(picture.has_mask) << c.name;
    EXPECT_EQ(picture.At(c.side / 2, c.side / 2), kOpaque | c.colour) << c.name;
  }
}

TEST(DecodeIco, DepthFromTheBitmapWhenTheDirectoryGivesNone) {
  IconImage shallow = Square(32, 4, 0x111111);
  IconImage deep = Square(32, 24, 0x222222);
  // With both directory depths 0 the entries would tie and the first would win. The deeper image
  // stands second, so its colour comes out only if the depths are read from the bitmaps.
  shallow.dir_bpp = 0;
  deep.dir_bpp = 0;
  Picture picture;
  ASSERT_EQ(Decode(BuildIco({shallow, deep}), &picture), "");
  EXPECT_EQ(picture.At(0, 0), 0xFF222222u);
}

TEST(DecodeIco, TheAndMaskMakesPixelsTransparent) {
  const Rows colours = {
      {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000},
      {0x808080, 0x800000, 0x008000, 0x000080, 0x808000},
      {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF},
  };
  // The pattern is the same neither upside down nor mirrored, so a mask read in the wrong row or
  // bit order shows up as a wrong pixel. Five pixels also leave padding in each mask row.
  const std::vector<std::vector<int>> mask = {
      {1, 0, 0, 0, 1},
      {0, 1, 0, 1, 0},
      {1, 1, 0, 0, 0},
  };
  for (int bpp : {24, 32}) {
    // 32 bits with an all-zero alpha channel: the AND mask decides.
    IconImage image{5, 3, static_cast<std::uint16_t>(bpp), IconDib(colours, bpp, {}, mask)};
    Picture picture;
    ASSERT_EQ(Decode(BuildIco({image}), &picture), "") << bpp;
    ASSERT_EQ(picture.width, 5);
    ASSERT_EQ(picture.height, 3);
    EXPECT_TRUE(picture.has_mask);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        // A masked pixel is expected to be 0 as a whole: the red at 0, 0 loses its colour as well
        // as its alpha.
        const std::uint32_t expected = mask[y][x] ? 0u : (kOpaque | colours[y][x]);
        EXPECT_EQ(picture.At(x, y), expected) << bpp << " bpp at " << x << ", " << y;
      }
    }
  }
}

TEST(DecodeIco, PalettedImagesWithAMask) {
  const Rows indices = {{0, 1, 2, 3}, {3, 2, 1, 0}};
  // Key 4 below stands for transparent. Indices 0 1 2 3 under mask 0 0 1 1 become keys 0 1 4 4,
  // and 3 2 1 0 under 1 0 0 0 become 4 2 1 0.
  const std::vector<std::vector<int>> mask = {{0, 0, 1, 1}, {1, 0, 0, 0}};
  const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (int bpp : {4, 8}) {
    IconImage image{4, 2, static_cast<std::uint16_t>(bpp), IconDib(indices, bpp, palette, mask)};
    Picture picture;
    ASSERT_EQ(Decode(BuildIco({image}), &picture), "") << bpp;
    const Picture expected =
        MakePicture({{0, 1, 4, 4}, {4, 2, 1, 0}}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0x00000000}, true);
    EXPECT_EQ(Difference(picture, expected), "") << bpp;
  }
}

TEST(DecodeIco, AlphaChannelOf32BitImagesWins) {
  // Alpha 0, 127, 128, 255: opaque from 128. The AND mask (all 1 here) is
  // not used when the alpha channel is not all zero.
  const Rows pixels = {{0x00FF0000, 0x7F00FF00, 0x800000FF, 0xFFFFFFFF}};
  IconImage image{4, 1, 32, IconDib(pixels, 32, {}, {{1, 1, 1, 1}})};
  Picture picture;
  ASSERT_EQ(Decode(BuildIco({image}), &picture), "");
  // Alpha is reduced to two levels, not kept: 0x7F00FF00 becomes 0, while 0x800000FF becomes
  // 0xFF0000FF. Had the mask been used, the last two pixels would be transparent too.
  const Picture expected = MakePicture({{0, 0, 1, 2}}, {0x00000000, 0xFF0000FF, 0xFFFFFFFF}, true);
  EXPECT_EQ(Difference(picture, expected), "");

  // Such an image may leave out its AND mask.
  image.data.resize(image.data.size() - 4);
  // The 4 bytes dropped are the entire mask: one row of 4 bits, padded to 32.
  ASSERT_EQ(Decode(BuildIco({image}), &picture), "");
  EXPECT_EQ(Difference(picture, expected), "");
}

// A square RGBA PNG icon image of one colour (0xAARRGGBB).
IconImage PngSquare(int side, std::uint32_t colour, std::uint16_t dir_bpp = 32) {
  PngLayout layout;
  layout.width = layout.height = side;
  layout.rows = RgbaSamples(Rows(side, std::vector<std::uint32_t>(side, colour)));
  // As in Square, a side of 256 wraps to 0 in the directory's one-byte fields.
  return IconImage{static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side), dir_bpp, EncodePng(layout)};
}

TEST(DecodeIco, PngImagesTakePartInTheChoice) {
  // Built first for its directory fields, with depth 0; the block below then replaces its data by
  // a paletted PNG of the same size. In the last case it stands before an RGBA image of 48 pixels,
  // which wins only if the depth is taken from each PNG's own header.
  IconImage palette_png = PngSquare(48, 0xFF111111, 0);
  {
    PngLayout layout;
    layout.width = layout.height = 48;
    layout.colour_type = 3;
    layout.palette = {0x444444};
    layout.rows.assign(48, std::vector<std::uint16_t>(48, 0));
    palette_png.data = EncodePng(layout);  // 8 bits per pixel
  }
  struct Case {
    const char* name;
    std::vector<IconImage> images;
    int side;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {"bitmaps and a 256-pixel PNG, as modern icons are",
       {Square(16, 8, 0x111111), Square(32, 32, 0x222222), Square(48, 32, 0x333333), PngSquare(256, 0xFF445566)},
       256,
       0x445566},
      {"PNG images only",
       {PngSquare(32, 0xFF111111), PngSquare(256, 0xFF222222), PngSquare(48, 0xFF333333)},
       256,
       0x222222},
      {"a bitmap and a PNG image tie: the first", {Square(48, 32, 0x111111), PngSquare(48, 0xFF222222)}, 48, 0x111111},
      {"a larger bitmap wins over a PNG image", {PngSquare(32, 0xFF111111), Square(48, 4, 0x222222)}, 48, 0x222222},
      {"a PNG image's depth from its header when the directory gives none",
       {palette_png, PngSquare(48, 0xFF555555, 0)},
       48,
       0x555555},
  };
  for (const Case& c : cases) {
    Picture picture;
    ASSERT_EQ(Decode(BuildIco(c.images), &picture), "") << c.name;
    EXPECT_EQ(picture.width, c.side) << c.name;
    EXPECT_EQ(picture.height, c.side) << c.name;
    EXPECT_TRUE(picture.has_mask) << c.name;
    EXPECT_EQ(picture.At(c.side / 2, c.side / 2), kOpaque | c.colour) << c.name;
  }
}

// PNG images as icon tools and image editors write them; alpha from 128 up
// is opaque, as in 32-bit bitmaps.
TEST(DecodeIco, PngImagePixelsAndTransparency) {
  // Expected pixels are written as indices into this list. Key 0 is the transparent pixel; keys 6
  // and 7 are greys that single cases need.
  const std::vector<std::uint32_t> kKeys = {0x00000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                            0xFFFFFFFF, 0xFF000000, 0xFF020202, 0xFF808080};
  struct Case {
    const char* name;
    PngLayout layout;
    std::vector<std::vector<int>> expected;  // keys into kKeys
  };
  std::vector<Case> cases;
  {
    PngLayout layout;
    layout.width = 4;
    layout.height = 2;
    // Alphas 00 and 7F give key 0, while 80 and FF give blue and white, keys 3 and 4. In the
    // second row FE counts as fully opaque green, key 2, and 01 as transparent.
    layout.rows = RgbaSamples(
        {{0x00FF0000, 0x7F00FF00, 0x800000FF, 0xFFFFFFFF}, {0xFFFF0000, 0x01FFFFFF, 0xFE00FF00, 0x00FFFFFF}});
    cases.push_back({"RGBA", layout, {{0, 0, 3, 4}, {1, 0, 2, 0}}});
    // The earlier case holds its own copy of the layout, so this changes the next one alone. The
    // same keys are expected, as interlacing alters the order of storage and not the picture.
    layout.interlaced = true;
    cases.push_back({"RGBA interlaced", layout, {{0, 0, 3, 4}, {1, 0, 2, 0}}});
  }
  {
    PngLayout layout;
    layout.width = 3;
    layout.height = 1;
    layout.colour_type = 2;
    // A row lists samples, not pixels: nine values make three RGB pixels.
    layout.rows = {{255, 0, 0, 0, 0, 255, 128, 128, 128}};
    cases.push_back({"RGB: opaque", layout, {{1, 3, 7}}});
  }
  {
    PngLayout layout;
    layout.width = 5;
    layout.height = 1;
    layout.colour_type = 3;
    layout.bit_depth = 4;
    layout.palette = {0x00FF00, 0xFF0000, 0x0000FF};
    layout.palette_alpha = {0, 255};  // index 2: opaque without an entry
    // Index 1 is red and opaque, index 0 has alpha 0, and index 2 is blue, so the row 1 0 2 1 0
    // gives keys 1 0 3 1 0.
    layout.rows = {{1, 0, 2, 1, 0}};
    cases.push_back({"4-bit palette with transparency", layout, {{1, 0, 3, 1, 0}}});
  }
  {
    PngLayout layout;
    layout.width = 3;
    layout.height = 1;
    layout.colour_type = 4;
    layout.bit_depth = 16;
    // Grey 0x01FF rounds to 2, not 1; alpha 0x8000 to 128, 0x7F7F to 127.
    layout.rows = {{0x01FF, 0x8000, 0xFFFF, 0x7F7F, 0x0000, 0xFFFF}};
    // Going from 16 bits to 8 divides by 257: 511 / 257 is 1.99, so 2, where the high byte alone
    // would give 1. Likewise 0x8000 gives 127.5, rounded up to 128 and opaque, and 0x7F7F gives
    // exactly 127, transparent.
    cases.push_back({"16-bit grey and alpha", layout, {{6, 0, 5}}});
  }
  {
    PngLayout layout;
    layout.width = 9;
    layout.height = 1;
    layout.colour_type = 0;
    layout.bit_depth = 1;
    // Nine pixels at one bit each need a second byte, whose first bit holds the last pixel. A 1 is
    // white, key 4, and a 0 black, key 5.
    layout.rows = {{1, 0, 0, 1, 1, 1, 0, 1, 0}};
    cases.push_back({"1-bit grey", layout, {{4, 5, 5, 4, 4, 4, 5, 4, 5}}});
  }
  for (const Case& c : cases) {
    // The directory's size and depth do not matter to the picture.
    const IconImage image{16, 16, 0, EncodePng(c.layout)};
    Picture picture;
    ASSERT_EQ(Decode(BuildIco({image}), &picture), "") << c.name;
    EXPECT_EQ(Difference(picture, MakePicture(c.expected, kKeys, true)), "") << c.name;
  }
}

// The PNG image's IHDR chunk given other values, with its CRC made right.
std::vector<std::uint8_t> WithHeader(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height,
                                     int bit_depth = 8) {
  // PNG numbers are stored high byte first: 8000 is written as 00 00 1F 40.
  auto put = [&](std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) png[at + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
  };
  // The signature takes 8 bytes and the chunk's length and name 4 each, so width is at 16, height
  // at 20 and bit depth at 24. The 13 data bytes end at 29, where the CRC begins.
  put(16, width);
  put(20, height);
  png[24] = static_cast<std::uint8_t>(bit_depth);
  // Must come after the three changes, since the sum covers them: 4 bytes of name and 13 of data,
  // from offset 12. With the old sum the file would be refused for its CRC and the header values
  // would never be tested.
  put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));  // over the name and the data
  return png;
}

TEST(DecodeIco, DamagedPngImagesAreRefused) {
  PngLayout layout;
  layout.width = layout.height = 8;
  layout.rows = RgbaSamples(Rows(8, std::vector<std::uint32_t>(8, 0xFF336699)));
  const std::vector<std::uint8_t> png = EncodePng(layout);
  // The unchanged image has to load first, so that each refusal below comes from the change made
  // to it.
  ASSERT_EQ(Decode(BuildIco({{8, 8, 32, png}})), "");
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = png;
    bytes[at] = value;
    return bytes;
  };
  // IHDR takes 25 bytes: length 4, name 4, data 13, CRC 4. The next chunk therefore starts at 33,
  // and its data, which opens with the zlib header, at idat + 8.
  const std::size_t idat = 8 + 25;  // the chunk after IHDR
  // WithHeader overwrites bytes without changing the length, so this count also fits the altered
  // copy.
  const std::string few = std::to_string(png.size()) + " bytes are too few";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> png;
    std::string message;
  };
  const Case cases[] = {
      {"cut inside the image data", std::vector<std::uint8_t>(png.begin(), png.end() - 20),
       "ICO: PNG image: data ends early"},
      {"IHDR's CRC wrong", changed(29, png[29] ^ 1), "ICO: PNG image: IHDR: CRC error"},
      {"IHDR: width 0", WithHeader(png, 0, 8), "ICO: PNG image: Invalid IHDR data"},
      {"IHDR: bit depth 3", WithHeader(png, 8, 8, 3), "ICO: PNG image: Invalid IHDR data"},
      {"image data not zlib", changed(idat + 8, 0xFF), "ICO: PNG image: IDAT: invalid window size (libpng)"},
      {"claiming more pixels than the data can hold", WithHeader(png, 8000, 8000),
       "ICO: " + few + " for a 8000 x 8000 PNG image"},
      {"claiming a size past the picture limits", WithHeader(png, 20000, 100), "Picture size 20000 x 100 is too large"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(BuildIco({{8, 8, 32, c.png}})), c.message) << c.name;
  }
}

TEST(DecodeIco, DamagedFilesRaiseInvalidGraphic) {
  // The layout the offsets below rely on: a 6-byte header, one 16-byte directory entry, then the
  // bitmap at 22.
  const std::vector<std::uint8_t> valid = BuildIco({Square(16, 8, 0x123456)});
  std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases;
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = valid;
    bytes[at] = value;
    return bytes;
  };
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(valid.begin(), valid.begin() + size); };
  cases.push_back({{}, "ICO: icon directory ends early"});
  // 5 bytes stop inside the header; the 12 of the next case hold the header but not the entire
  // entry.
  cases.push_back({cut(5), "ICO: icon directory ends early"});
  cases.push_back({cut(12), "ICO: icon directory ends early"});
  cases.push_back({changed(0, 1), "ICO: not an icon file"});
  cases.push_back({changed(2, 3), "ICO: not an icon file"});
  cases.push_back({changed(4, 0), "ICO: no image in file"});
  cases.push_back({cut(6 + 16 + 30), "ICO: image data lies outside the file"});
  cases.push_back({cut(valid.size() - 1), "ICO: image data lies outside the file"});
  // Byte 18 is the low byte of the entry's offset, so 22 becomes 255, and the unchanged image size
  // counted from there runs past the end.
  cases.push_back({changed(18, 0xFF), "ICO: image data lies outside the file"});  // offset far out
  // This is the bitmap's own bit count; the directory still says 8, so the refusal depends on the
  // bitmap's header.
  cases.push_back({changed(6 + 16 + 14, 7), "ICO: 7 bits per pixel is not supported"});
  {
    // An entry whose size (and data) stops inside the AND mask.
    IconImage short_mask = Square(16, 8, 0x123456);
    // The mask is 16 rows of 4 bytes, 64 in all, so 54 remain. BuildIco is given the shortened
    // data, so the file is consistent with its directory and the fault is found in the bitmap
    // itself, unlike the cut cases above.
    short_mask.data.resize(short_mask.data.size() - 10);
    cases.push_back({BuildIco({short_mask}), "ICO: the AND mask ends early"});
    IconImage short_bits = Square(16, 8, 0x123456);
    // Takes off the 64 bytes of mask and then 10 of the colour bits, so the earlier of the two
    // checks is the one that fails.
    short_bits.data.resize(short_bits.data.size() - 64 - 10);
    cases.push_back({BuildIco({short_bits}), "ICO: bitmap bits run past the end of the data"});
    IconImage flat = Square(16, 8, 0x123456);
    // The field holds double the picture's height, so 1 halves to 0 rows.
    flat.data[8] = 1;  // biHeight 1: no room for half a row
    flat.data[9] = 0;
    cases.push_back({BuildIco({flat}), "ICO: icon height 1 is not valid"});
  }
  for (const auto& [bytes, message] : cases) {
    EXPECT_EQ(Decode(bytes), message) << message;
  }
}

}  // namespace
}  // namespace platform
