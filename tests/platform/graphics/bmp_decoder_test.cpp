/*
 * Builds bitmaps in memory, decodes them with DecodeBmp or DecodeDib and compares the result with
 * a picture laid out by hand. Most good cases start from one small grid of colour keys: Map turns
 * the keys into palette indices or raw pixels, PackRows or EncodeRle turns those into bits, and
 * BuildBmp or BuildDib adds headers, masks and palette from a DibLayout. One expected picture can
 * so serve many depths and compressions. Run-length edge cases are written byte by byte instead,
 * and damaged data must raise PictureError with a given text.
 */
#include "platform/graphics/raster/bmp_decoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/raster_fixtures.h"

namespace platform {
namespace {

using namespace raster_fixtures;
using Rows = std::vector<std::vector<std::uint32_t>>;

// The known picture: 11 x 3 (odd, so rows need padding at every depth) in
// four colours, each channel 0 or 255 so that 16-bit pixels hold them exactly.
const std::vector<std::vector<int>> kGrid = {
    {0, 1, 2, 3, 0, 1, 2, 3, 3, 2, 1},
    {1, 1, 3, 3, 2, 0, 0, 2, 1, 3, 0},
    {3, 2, 1, 0, 0, 3, 1, 2, 2, 1, 3},
};
// Indexed by the grid's keys, so key 0 is red and key 3 is white. The values carry no alpha.
const std::vector<std::uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};  // red, green, blue, white
// Width and height must match the shape of kGrid: Layout puts them in the header, while the packed
// rows take their length from the grid itself.
constexpr int kWidth = 11;
constexpr int kHeight = 3;

// Decoded pixels have their alpha byte set, while palettes and raw pixels in a layout do not.
// Colours therefore pass through here on the way to an expected picture.
std::vector<std::uint32_t> Opaque(const std::vector<std::uint32_t>& colours) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t c : colours) out.push_back(kOpaque | c);
  return out;
}

// The grid with each key replaced by `values[key]` (a palette index or a raw
// pixel value).
Rows Map(const std::vector<std::uint32_t>& values, int keys = 4) {
  Rows rows;
  for (const auto& grid_row : kGrid) {
    rows.emplace_back();
    // With `keys` at 2, keys 2 and 3 fold onto 0 and 1, so two values are enough. With the default
    // of 4, `values` needs at least four entries.
    for (int key : grid_row) rows.back().push_back(values[key % keys]);
  }
  return rows;
}

// A palette of `size` entries with the known colours at `where` and a filler
// colour elsewhere.
std::vector<std::uint32_t> Palette(int size, const std::vector<int>& where) {
  // `where[key]` is the slot of that key's colour and must be below `size`: Palette(16, {5, 9, 15,
  // 0}) puts red in slot 5, green in 9, blue in 15 and white in 0. The filler is not one of the
  // known colours, so a wrong index shows up in the comparison.
  std::vector<std::uint32_t> palette(size, 0x123456);
  for (std::size_t key = 0; key < where.size(); ++key) palette[where[key]] = kColours[key];
  return palette;
}

// Sets what the cases here have in common; they change header size, masks, palette or colour count
// afterwards. The bits must already be packed or encoded for the same depth, as nothing here
// checks that they agree.
DibLayout Layout(std::uint16_t bpp, std::uint32_t compression, std::vector<std::uint8_t> bits) {
  DibLayout layout;
  layout.width = kWidth;
  layout.height = kHeight;
  layout.bpp = bpp;
  layout.compression = compression;
  layout.bits = std::move(bits);
  return layout;
}

struct GoodCase {
  std::string name;
  std::vector<std::uint8_t> file;
  Picture expected;
};

// For a case with a palette, the list given to Map and the list given to Palette must be the same:
// a key is stored as the index in its place, and its colour has to wait in that slot.
std::vector<GoodCase> KnownPictureCases() {
  const Picture known = MakePicture(kGrid, Opaque(kColours));
  std::vector<GoodCase> cases;
  auto add = [&](std::string name, const DibLayout& layout, std::size_t gap = 0) {
    cases.push_back({std::move(name), BuildBmp(layout, gap), known});
  };

  {  // 1 bit: only two colours, so the grid's keys taken modulo 2.
    DibLayout layout = Layout(1, kBiRgb, PackRows(Map({0, 1}, 2), 1));
    layout.palette = {kColours[0], kColours[1]};
    // The expected grid is folded as the pixels are: the first row's 0 1 2 3 becomes 0 1 0 1, red
    // and green by turns. This case bypasses `add`, which expects the four-colour picture.
    const std::vector<std::vector<int>> grid1 = [] {
      auto g = kGrid;
      for (auto& row : g)
        for (int& key : row) key %= 2;
      return g;
    }();
    cases.push_back({"1 bpp", BuildBmp(layout), MakePicture(grid1, Opaque(kColours))});
  }
  {
    // Eleven 4-bit pixels take 44 bits, so 6 bytes, and the row is padded to 8.
    DibLayout layout = Layout(4, kBiRgb, PackRows(Map({5, 9, 15, 0}), 4));
    layout.palette = Palette(16, {5, 9, 15, 0});
    add("4 bpp", layout);
  }
  {
    // Indices 200 and 255 have their top bit set; read as signed bytes they would miss their
    // colours.
    DibLayout layout = Layout(8, kBiRgb, PackRows(Map({200, 7, 255, 1}), 8));
    layout.palette = Palette(256, {200, 7, 255, 1});
    add("8 bpp, 256 colours", layout);
  }
  {
    DibLayout layout = Layout(8, kBiRgb, PackRows(Map({0, 1, 2, 3}), 8));
    layout.palette = kColours;
    // The count says that the table stops after four entries. Without it an 8-bit bitmap is taken
    // to have 256, and the bits would be looked for too far on.
    layout.clr_used = 4;
    add("8 bpp, clrUsed 4", layout);
  }
  {
    DibLayout layout = Layout(8, kBiRgb, PackRows(Map({0, 1, 2, 3}), 8));
    layout.palette = kColours;
    layout.clr_used = 4;
    // The gap parts the bits from the end of the palette, so they can be found only through the
    // offset in the file header, not by adding up the sizes before them.
    add("8 bpp, 5 filler bytes before the bits", layout, 5);
  }
  {
    DibLayout layout = Layout(8, kBiRgb, PackRows(Map({3, 2, 1, 0}), 8));
    // The 12-byte header has no field for a colour count, so the table is written in full. Its
    // entries are three bytes long, not four.
    layout.header_size = 12;
    layout.palette = Palette(256, {3, 2, 1, 0});
    add("8 bpp, OS/2 core header", layout);
  }
  {
    DibLayout layout = Layout(4, kBiRgb, PackRows(Map({1, 2, 3, 4}), 4));
    layout.header_size = 12;
    layout.palette = Palette(16, {1, 2, 3, 4});
    add("4 bpp, OS/2 core header", layout);
  }
  // 5-5-5 values; the unused top bit is set in some of them.
  add("16 bpp 5-5-5", Layout(16, kBiRgb, PackRows(Map({0x7C00, 0x83E0, 0x001F, 0xFFFF}), 16)));
  {
    // Green has six bits here and the other two have five: 0x07E0 holds 63, which must be scaled
    // by 63 and not by 31 to give 255.
    DibLayout layout = Layout(16, kBiBitfields, PackRows(Map({0xF800, 0x07E0, 0x001F, 0xFFFF}), 16));
    layout.masks = {0xF800, 0x07E0, 0x001F};
    add("16 bpp BI_BITFIELDS 5-6-5", layout);
  }
  {
    DibLayout layout = Layout(16, kBiBitfields, PackRows(Map({0x0F00, 0x00F0, 0x000F, 0x0FFF}), 16));
    // This longer header holds the masks itself, a fourth one for alpha among them. No pixel value
    // sets a bit under 0xF000, and the picture is expected to be opaque all the same.
    layout.header_size = 108;
    layout.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
    add("16 bpp BI_BITFIELDS 4-4-4, V4 header", layout);
  }
  add("24 bpp", Layout(24, kBiRgb, PackRows(Map(kColours), 24)));
  {
    // The row order and the sign of the height have to change together; one without the other
    // would turn the picture upside down.
    DibLayout layout = Layout(24, kBiRgb, PackRows(Map(kColours), 24, /*top_down=*/true));
    layout.height = -kHeight;
    add("24 bpp top-down", layout);
  }
  {
    DibLayout layout = Layout(24, kBiRgb, PackRows(Map(kColours), 24));
    layout.header_size = 12;
    add("24 bpp, OS/2 core header", layout);
  }
  {
    DibLayout layout = Layout(24, kBiRgb, PackRows(Map(kColours), 24));
    layout.header_size = 124;
    add("24 bpp, V5 header", layout);
  }
  // The fourth byte is not alpha in a BMP: ignored.
  add("32 bpp BI_RGB", Layout(32, kBiRgb, PackRows(Map({0x00FF0000, 0x7F00FF00, 0xFF0000FF, 0x12FFFFFF}), 32)));
  {
    DibLayout layout = Layout(32, kBiRgb, PackRows(Map(kColours), 32, /*top_down=*/true));
    layout.height = -kHeight;
    add("32 bpp BI_RGB top-down", layout);
  }
  {
    // Red's mask is the low byte, so 0x000000FF is a red pixel. Read in the usual order it would
    // be blue.
    DibLayout layout = Layout(32, kBiBitfields, PackRows(Map({0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF}), 32));
    layout.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    add("32 bpp BI_BITFIELDS, blue and red swapped", layout);
  }
  {
    // Ten bits hold up to 1023, so channels are scaled down here: 0x3FF00000 is 1023 in red and
    // must become 255.
    DibLayout layout = Layout(32, kBiBitfields, PackRows(Map({0x3FF00000, 0x000FFC00, 0x000003FF, 0x3FFFFFFF}), 32));
    layout.header_size = 124;
    layout.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
    add("32 bpp BI_BITFIELDS 10-10-10, V5 header", layout);
  }
  {
    DibLayout layout = Layout(32, kBiBitfields, PackRows(Map({0xFF000000, 0x00FF0000, 0x0000FF00, 0xFFFFFF00}), 32));
    layout.header_size = 56;
    layout.masks = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    add("32 bpp BI_BITFIELDS, V3 (56-byte) header", layout);
  }
  {
    DibLayout layout = Layout(8, kBiRle8, EncodeRle(Map({10, 20, 30, 40}), 8));
    layout.palette = Palette(256, {10, 20, 30, 40});
    add("8 bpp BI_RLE8", layout);
  }
  {
    DibLayout layout = Layout(4, kBiRle4, EncodeRle(Map({1, 2, 3, 4}), 4));
    layout.palette = Palette(16, {1, 2, 3, 4});
    add("4 bpp BI_RLE4", layout);
  }
  return cases;
}

TEST(DecodeBmp, EveryDepthAndCompressionGivesTheKnownPicture) {
  for (const GoodCase& c : KnownPictureCases()) {
    // Catching inside the loop names the case that failed and lets the rest still run.
    try {
      const Picture picture = DecodeBmp(c.file);
      EXPECT_EQ(Difference(picture, c.expected), "") << c.name;
    } catch (const PictureError& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
  }
}

// A packed DIB has no file header and so no offset to its bits: their start must be worked out
// from the header size, the masks and the colour table. The layouts vary these parts. With a
// 40-byte header and four palette entries the bits start at 40 + 16 = 56; with three masks and no
// table, at 40 + 12 = 52.
TEST(DecodeDib, PackedDibsDecodeAsTheFilesDo) {
  const Picture known = MakePicture(kGrid, Opaque(kColours));
  std::vector<std::pair<std::string, DibLayout>> layouts;
  {
    DibLayout layout = Layout(8, kBiRgb, PackRows(Map({0, 1, 2, 3}), 8));
    layout.palette = kColours;
    layout.clr_used = 4;
    layouts.emplace_back("8 bpp, clrUsed 4", layout);
  }
  {
    DibLayout layout = Layout(4, kBiRgb, PackRows(Map({5, 9, 15, 0}), 4));
    layout.palette = Palette(16, {5, 9, 15, 0});
    layouts.emplace_back("4 bpp, full table", layout);
  }
  {
    DibLayout layout = Layout(16, kBiBitfields, PackRows(Map({0xF800, 0x07E0, 0x001F, 0xFFFF}), 16));
    layout.masks = {0xF800, 0x07E0, 0x001F};  // after the 40-byte header
    layouts.emplace_back("16 bpp BI_BITFIELDS", layout);
  }
  {
    DibLayout layout = Layout(24, kBiRgb, PackRows(Map(kColours), 24));
    // The two entries take 8 bytes, so the bits start at 48. If the table were not counted, its
    // bytes would be drawn as the first pixels.
    layout.clr_used = 2;  // an optional table above 8 bpp: skipped
    layout.palette = {0x111111, 0x222222};
    layouts.emplace_back("24 bpp with an optional colour table", layout);
  }
  {
    DibLayout layout = Layout(8, kBiRle8, EncodeRle(Map({0, 1, 2, 3}), 8));
    layout.palette = kColours;
    layout.clr_used = 4;
    layouts.emplace_back("8 bpp BI_RLE8", layout);
  }
  {
    DibLayout layout = Layout(24, kBiRgb, PackRows(Map(kColours), 24));
    layout.header_size = 12;
    layouts.emplace_back("24 bpp core header", layout);
  }
  for (const auto& [name, layout] : layouts) {
    try {
      EXPECT_EQ(Difference(DecodeDib(BuildDib(layout)), known), "") << name;
    } catch (const PictureError& e) {
      ADD_FAILURE() << name << ": " << e.what();
    }
  }
}

TEST(DecodeBmp, BottomUpAndTopDownGiveTheSamePicture) {
  const Rows rows = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}, {0x000000, 0x808080}};
  // Depth and compression keep the layout's defaults, which have to suit the uncompressed 24-bit
  // rows packed below.
  DibLayout bottom_up;
  bottom_up.width = 2;
  bottom_up.height = 3;
  bottom_up.bits = PackRows(rows, 24);
  DibLayout top_down = bottom_up;
  top_down.height = -3;
  top_down.bits = PackRows(rows, 24, /*top_down=*/true);
  // The bytes differ: the first row in the file is the bottom one in one case
  // and the top one in the other.
  ASSERT_NE(bottom_up.bits, top_down.bits);
  const Picture expected =
      MakePicture({{0, 1}, {2, 3}, {4, 5}}, Opaque({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080}));
  EXPECT_EQ(Difference(DecodeBmp(BuildBmp(bottom_up)), expected), "");
  EXPECT_EQ(Difference(DecodeBmp(BuildBmp(top_down)), expected), "");
}

TEST(DecodeBmp, BitfieldsScaleEachMaskToEightBits) {
  // One pixel per row, 16 bits, masks red 0x7C00 (5 bits), green 0x03F0 (6
  // bits), blue 0x000F (4 bits).
  DibLayout layout;
  layout.width = 1;
  layout.height = 3;
  layout.bpp = 16;
  layout.compression = kBiBitfields;
  layout.masks = {0x7C00, 0x03F0, 0x000F};
  layout.bits = PackRows({{(16u << 10) | (32u << 4) | 8u},  // half way: 16/31, 32/63, 8/15
                          {(31u << 10)},                    // full red
                          {(1u << 4) | 1u}},                // the smallest green and blue
                         16);
  // Rounding matters for the first pixel: dropping the fraction would give 0x83 for red and 0x81
  // for green, where 0x84 and 0x82 are expected.
  const Picture picture = DecodeBmp(BuildBmp(layout));
  // value * 255 / max, rounded: 16*255/31 = 131.6, 32*255/63 = 129.5, 8*255/15 = 136.
  EXPECT_EQ(picture.At(0, 0), 0xFF848288u);
  EXPECT_EQ(picture.At(0, 1), 0xFFFF0000u);
  EXPECT_EQ(picture.At(0, 2), 0xFF000411u);  // 255/63 = 4.05, 255/15 = 17
  // The three masks cover bits 0 to 14 and there is none for alpha, so the picture must not report
  // a mask.
  EXPECT_FALSE(picture.has_mask);
}

TEST(DecodeBmp, Rle8WithDeltaAndEndOfLine) {
  // A delta counts from the current position: the first run leaves x at 3, so 1 right gives 4. An
  // end of line puts x back to 0 and goes up one row. The literal run of 3 indices needs a pad
  // byte; without skipping it, the decoder would read the following marks one byte out of step.
  const std::vector<std::uint8_t> rle = {
      0x03, 0x01,                    // 3 x index 1 (red) at the start of the bottom row
      0x00, 0x02, 0x01, 0x01,        // delta: 1 right, 1 up -> x 4 of the second row from the bottom
      0x02, 0x02,                    // 2 x index 2 (green)
      0x00, 0x00,                    // end of line -> x 0 of the third row from the bottom
      0x00, 0x03, 0x03, 0x02, 0x01,  // absolute: 3 pixels 3, 2, 1 ...
      0x00,                          // ... padded to 16 bits
      0x00, 0x00,                    // end of line -> the top row
      0x00, 0x02, 0x05, 0x00,        // delta: 5 right
      0x01, 0x03,                    // 1 x index 3 (blue)
      0x00, 0x01,                    // end of bitmap
  };
  DibLayout layout;
  layout.width = 6;
  layout.height = 4;
  layout.bpp = 8;
  layout.compression = kBiRle8;
  layout.clr_used = 4;
  layout.palette = {0x808080, 0xFF0000, 0x00FF00, 0x0000FF};  // grey (index 0), red, green, blue
  layout.bits = rle;
  // Pixels the data skips keep index 0's colour.
  const Picture expected = MakePicture(
      {
          {0, 0, 0, 0, 0, 3},
          {3, 2, 1, 0, 0, 0},
          {0, 0, 0, 0, 2, 2},
          {1, 1, 1, 0, 0, 0},
      },
      Opaque(layout.palette));
  EXPECT_EQ(Difference(DecodeBmp(BuildBmp(layout)), expected), "");
  // The same bytes must decode without the file header too, where the start of the bits follows
  // from the four palette entries.
  EXPECT_EQ(Difference(DecodeDib(BuildDib(layout)), expected), "");
}

TEST(DecodeBmp, Rle4WithDeltaAndEndOfLine) {
  // Counts are in pixels, not bytes. A run repeats its two half-bytes in turn, high one first, so
  // 5 pixels of 0x12 are 1 2 1 2 1. A literal run takes its half-bytes in order: 0x31 0x20 gives 3
  // 1 2 and the last half is unused.
  const std::vector<std::uint8_t> rle = {
      0x05, 0x12,              // 5 pixels alternating 1, 2, 1, 2, 1 on the bottom row
      0x00, 0x00,              // end of line
      0x00, 0x02, 0x02, 0x00,  // delta: 2 right
      0x00, 0x03, 0x31, 0x20,  // absolute: 3 pixels 3, 1, 2 (2 bytes: already 16-bit aligned)
      0x00, 0x01,              // end of bitmap: the top row is left alone
  };
  DibLayout layout;
  layout.width = 6;
  layout.height = 3;
  layout.bpp = 4;
  layout.compression = kBiRle4;
  // Slots 4 to 15 keep a colour that the expected picture lacks, so a wrongly split byte would
  // show. Slot 0 is what skipped pixels look like.
  layout.palette = std::vector<std::uint32_t>(16, 0x555555);
  layout.palette[0] = 0x808080;
  layout.palette[1] = 0xFF0000;
  layout.palette[2] = 0x00FF00;
  layout.palette[3] = 0x0000FF;
  layout.bits = rle;
  const Picture expected = MakePicture(
      {
          {0, 0, 0, 0, 0, 0},
          {0, 0, 3, 1, 2, 0},
          {1, 2, 1, 2, 1, 0},
      },
      Opaque({0x808080, 0xFF0000, 0x00FF00, 0x0000FF}));
  EXPECT_EQ(Difference(DecodeBmp(BuildBmp(layout)), expected), "");
}

// Odd-width run-length rows whose runs reach past the width, as writers
// pad them: to an even count of pixels, to the row's 4-byte size, or by a
// literal run of an even length. What lies past the width is dropped.
TEST(DecodeBmp, RunLengthRowsPaddedPastTheWidthAreClipped) {
  struct Case {
    const char* name;
    int bpp;
    std::vector<std::uint8_t> rle;
  };
  // Clipping must not wrap a run onto the next row; only the end-of-line mark moves up. In the
  // first case the run of 5 starts at x 3 of a row whose last pixel is x 2, and vanishes whole. In
  // the last case the literal run ends at x 4, the delta leads to x 9, and the pixel put there is
  // dropped as well.
  const Case cases[] = {
      {"RLE8, rows padded to 8 bytes with index 0",
       8,
       {
           0x02, 0x01, 0x01, 0x02, 0x05, 0x00, 0x00, 0x00,  // bottom row: 1 1 2, then 5 pad pixels
           0x01, 0x02, 0x07, 0x01, 0x00, 0x00,              // middle row: 2 1 1 + 5 pad pixels of 1
           0x08, 0x03, 0x00, 0x01,                          // top row: 3 3 3 + 5 pad pixels of 3
       }},
      {"RLE8, a literal run of 4 on the last row",
       8,
       {
           0x02, 0x01, 0x01, 0x02, 0x00, 0x00,              // 1 1 2
           0x01, 0x02, 0x02, 0x01, 0x00, 0x00,              // 2 1 1
           0x00, 0x04, 0x03, 0x03, 0x03, 0x02, 0x00, 0x01,  // literal 3 3 3 2: the 2 lies past the width
       }},
      {"RLE4, runs padded to an even count",
       4,
       {
           0x02,
           0x11,
           0x02,
           0x22,
           0x00,
           0x00,  // 1 1, then 2 and a pad pixel 2
           0x01,
           0x22,
           0x04,
           0x11,
           0x00,
           0x00,  // 2, then 1 1 1 1: two lie past the width
           0x04,
           0x33,
           0x00,
           0x00,  // 3 3 3 3
           0x00,
           0x01,
       }},
      {"RLE4, a literal run of 4 padded past the width, then a delta off the row",
       4,
       {
           0x00, 0x04, 0x11, 0x2F, 0x00, 0x02, 0x05, 0x00,  // literal 1 1 2 15, delta 5 right
           0x01, 0x0F, 0x00, 0x00,                          // a pixel past the width, end of line
           0x00, 0x04, 0x21, 0x1F, 0x00, 0x00,              // literal 2 1 1 15
           0x00, 0x03, 0x33, 0x30, 0x00, 0x01,              // literal 3 3 3
       }},
  };
  const std::vector<std::uint32_t> palette = {0x808080, 0xFF0000, 0x00FF00, 0x0000FF};
  // The data begins with the bottom row, so its 1 1 2 stands last here. Grey, index 0, is not in
  // the picture: a pixel left undrawn would show.
  const Picture expected = MakePicture({{3, 3, 3}, {2, 1, 1}, {1, 1, 2}}, Opaque(palette));
  for (const Case& c : cases) {
    DibLayout layout;
    layout.width = 3;
    layout.height = 3;
    layout.bpp = static_cast<std::uint16_t>(c.bpp);
    layout.compression = c.bpp == 8 ? kBiRle8 : kBiRle4;
    layout.palette = palette;
    // No colour count is set, so the table is filled up to the full 256 or 16 entries.
    layout.palette.resize(std::size_t{1} << c.bpp, 0xFFFF00);  // yellow: indices that must not show
    layout.bits = c.rle;
    EXPECT_EQ(Difference(DecodeBmp(BuildBmp(layout)), expected), "") << c.name;
  }
}

TEST(DecodeBmp, ColourIndexBeyondTheTableDrawsBlack) {
  // The choice made: such an index is not an error (Windows and the browsers
  // draw it too); it draws black.
  DibLayout layout;
  layout.width = 3;
  layout.height = 1;
  layout.bpp = 8;
  layout.clr_used = 2;
  layout.palette = {0xFF0000, 0x00FF00};
  // Index 1 is the last entry of the table, green. Index 2 is the first one past it and 255 the
  // highest a byte can hold; both come out black.
  layout.bits = PackRows({{1, 2, 255}}, 8);
  const Picture expected = MakePicture({{0, 1, 1}}, Opaque({0x00FF00, 0x000000}));
  EXPECT_EQ(Difference(DecodeBmp(BuildBmp(layout)), expected), "");

  // A table cut short by bfOffBits: the entries before the bits are used.
  DibLayout cut = layout;
  // The bits follow straight after the two entries. Reading on as if the table were whole, index 2
  // would take the pixel bytes 1, 2 and 255 for its colour instead of giving black.
  cut.clr_used = 0;                                      // 256 entries announced, 2 present
  const std::vector<std::uint8_t> file = BuildBmp(cut);  // bfOffBits right after the two entries
  EXPECT_EQ(Difference(DecodeBmp(file), expected), "");
}

struct BadCase {
  std::string name;
  std::vector<std::uint8_t> data;
  std::string message;  // the whole message, or a part of it
  // Chooses the decoder: true sends the data to DecodeDib, false to DecodeBmp.
  bool packed_dib = false;
};

// Works on its own copy, so one valid file can be cut many times. `size` must not exceed the
// length, as resize would then append zeros instead of cutting.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// The sound layout that most bad cases start from. Rows are 33 bytes padded to 36, so the bits
// take 108 bytes and the file 14 + 40 + 108 = 162.
DibLayout Valid24() { return Layout(24, kBiRgb, PackRows(Map(kColours), 24)); }

// Header and palette are in order here, so that the decoder gets as far as the run-length bytes
// and any error comes from those. The picture is 4 pixels wide and 2 rows high.
DibLayout ValidRle8(std::vector<std::uint8_t> rle) {
  DibLayout layout;
  layout.width = 4;
  layout.height = 2;
  layout.bpp = 8;
  layout.compression = kBiRle8;
  layout.clr_used = 2;
  layout.palette = {0x000000, 0xFFFFFF};
  layout.bits = std::move(rle);
  return layout;
}

std::vector<BadCase> BadCases() {
  std::vector<BadCase> cases;
  const std::vector<std::uint8_t> valid = BuildBmp(Valid24());
  // Each call starts from a fresh layout, so a change made for one case cannot reach the next.
  auto with = [](auto change) {
    DibLayout layout = Valid24();
    change(layout);
    return BuildBmp(layout);
  };
  // The file header takes bytes 0 to 13 and the 40-byte bitmap header bytes 14 to 53. A cut at 10
  // therefore falls in the first, and cuts at 16 and 30 in the second.
  cases.push_back({"empty file", {}, "BMP: file header ends early"});
  cases.push_back({"file header cut", Cut(valid, 10), "BMP: file header ends early"});
  cases.push_back({"info header cut", Cut(valid, 30), "BMP: bitmap header ends early"});
  cases.push_back({"only the header size", Cut(valid, 16), "BMP: bitmap header ends early"});
  {
    DibLayout core = Valid24();
    core.header_size = 12;
    cases.push_back({"core header cut", Cut(BuildBmp(core), 14 + 10), "BMP: bitmap header ends early"});
  }
  {
    std::vector<std::uint8_t> bad = valid;
    bad[0] = 'X';
    cases.push_back({"no BM signature", bad, "BMP: not a bitmap file"});
  }
  // The byte lost is only padding, since 33 of the row's 36 bytes are pixels, but the data must
  // hold the padding too.
  cases.push_back({"last row cut", Cut(valid, valid.size() - 1), "BMP: bitmap bits run past the end of the data"});
  cases.push_back({"bits missing", Cut(valid, 54), "BMP: bitmap bits run past the end of the data"});
  cases.push_back({"bfOffBits past the end", BuildBmp(Valid24(), 0, 100000),
                   "BMP: bitmap data offset 100000 lies outside the file"});
  // Offset 6 lies before the end of the 14-byte file header. Offset 30 is past that but before
  // byte 54, where the bitmap header ends, and gets a message of its own.
  cases.push_back({"bfOffBits in the file header", BuildBmp(Valid24(), 0, 6), "lies outside the file"});
  cases.push_back({"bfOffBits in the bitmap header", BuildBmp(Valid24(), 0, 30),
                   "BMP: bitmap data offset 30 overlaps the bitmap header"});
  cases.push_back({"header size 20", with([](DibLayout& s) { s.header_size = 20; }),
                   "BMP: bitmap header size 20 is not supported"});
  cases.push_back({"header size 64 (OS/2 2.x)", with([](DibLayout& s) { s.header_size = 64; }),
                   "BMP: bitmap header size 64 is not supported"});
  cases.push_back(
      {"7 bits per pixel", with([](DibLayout& s) { s.bpp = 7; }), "BMP: 7 bits per pixel is not supported"});
  cases.push_back(
      {"0 bits per pixel", with([](DibLayout& s) { s.bpp = 0; }), "BMP: 0 bits per pixel is not supported"});
  cases.push_back({"2 planes", with([](DibLayout& s) { s.planes = 2; }), "BMP: bitmap has 2 planes; 1 is required"});
  cases.push_back({"zero width", with([](DibLayout& s) { s.width = 0; }), "BMP: width 0 is not valid"});
  cases.push_back({"negative width", with([](DibLayout& s) { s.width = -5; }), "BMP: width -5 is not valid"});
  cases.push_back({"zero height", with([](DibLayout& s) { s.height = 0; }), "BMP: height 0 is not valid"});
  // The product here is 10000000000, more than 32 bits can hold, so a count that wrapped round
  // could not be relied on to refuse it.
  cases.push_back({"huge size", with([](DibLayout& s) { s.width = s.height = 100000; }),
                   "Picture size 100000 x 100000 is too large"});
  cases.push_back({"too many pixels", with([](DibLayout& s) { s.width = s.height = 16384; }),
                   "Picture size 16384 x 16384 is too large"});
  // This is only 16385 pixels in all, so the length of a side has to be checked as well as the
  // pixel count.
  cases.push_back({"side too long", with([](DibLayout& s) {
                     s.width = 16385;
                     s.height = 1;
                   }),
                   "Picture size 16385 x 1 is too large"});
  // A negative height means top-down and loses its sign, but INT_MIN has no positive int. The
  // message must give 2147483648, which needs a wider or unsigned type.
  cases.push_back(
      {"height INT_MIN", with([](DibLayout& s) { s.height = INT_MIN; }), "Picture size 11 x 2147483648 is too large"});
  cases.push_back({"RLE8 at 24 bpp", with([](DibLayout& s) { s.compression = kBiRle8; }),
                   "BMP: RLE8 compression needs 8 bits per pixel, not 24"});
  cases.push_back({"RLE4 at 8 bpp", with([](DibLayout& s) {
                     s.compression = kBiRle4;
                     s.bpp = 8;
                   }),
                   "BMP: RLE4 compression needs 4 bits per pixel, not 8"});
  cases.push_back({"BI_BITFIELDS at 24 bpp", with([](DibLayout& s) {
                     s.compression = kBiBitfields;
                     // The masks themselves are well formed, which leaves the depth as the thing
                     // to refuse.
                     s.masks = {0xFF0000, 0xFF00, 0xFF};
                   }),
                   "BMP: BI_BITFIELDS compression needs 16 or 32 bits per pixel, not 24"});
  cases.push_back(
      {"BI_JPEG", with([](DibLayout& s) { s.compression = 4; }), "BMP: JPEG-compressed bitmaps are not supported"});
  cases.push_back(
      {"BI_PNG", with([](DibLayout& s) { s.compression = 5; }), "BMP: PNG-compressed bitmaps are not supported"});
  cases.push_back(
      {"compression 9", with([](DibLayout& s) { s.compression = 9; }), "BMP: compression 9 is not supported"});
  {
    DibLayout layout = Layout(32, kBiBitfields, PackRows(Map(kColours), 32));
    // 0xF0F has bits 0 to 3 and 8 to 11 set, with a hole between them.
    layout.masks = {0xFF0000, 0xFF00, 0xF0F};
    cases.push_back({"mask not contiguous", BuildBmp(layout), "BMP: colour mask 0x00000F0F is not contiguous"});
    layout = Layout(16, kBiBitfields, PackRows(Map({1, 2, 3, 4}), 16));
    layout.masks = {0xF80000, 0x07E0, 0x001F};
    cases.push_back(
        {"mask beyond 16 bits", BuildBmp(layout), "BMP: colour mask 0x00F80000 does not fit 16 bits per pixel"});
    // Cut at 44 bytes, the data holds four bytes after the 40-byte header, where three masks need
    // twelve.
    layout.masks.clear();
    cases.push_back({"masks missing", Cut(BuildDib(layout), 44), "BMP: colour masks end early", true});
  }
  {
    DibLayout layout = Layout(8, kBiRgb, PackRows(Map({0, 1, 2, 3}), 8));
    // At four bytes an entry this announces 4000000000 bytes, beyond a signed 32-bit number; the
    // palette that follows has four entries.
    layout.clr_used = 1000000000;
    layout.palette = kColours;
    cases.push_back({"colour table past the end", BuildDib(layout), "BMP: colour table ends early", true});
  }
  cases.push_back(
      {"packed DIB bits cut", Cut(BuildDib(Valid24()), 60), "BMP: bitmap bits run past the end of the data", true});

  // RLE damage, on a 4 x 2 picture: pixels above its last row.
  cases.push_back({"RLE8 run on the row above the last",
                   BuildBmp(ValidRle8({0x04, 0x01, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01})),
                   "BMP: RLE8 data runs past the end of the picture"});
  // The delta leads to x 5 on row 2, while the picture has rows 0 and 1. Pixels past the width are
  // dropped on a row of the picture, but above the last row they are an error.
  cases.push_back({"RLE8 literal run above the last row, past the width",
                   BuildBmp(ValidRle8({0x00, 0x02, 0x05, 0x02, 0x00, 0x03, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01})),
                   "BMP: RLE8 data runs past the end of the picture"});
  cases.push_back({"RLE8 delta off the picture, then a pixel",
                   BuildBmp(ValidRle8({0x00, 0x02, 0x00, 0x05, 0x01, 0x01, 0x00, 0x01})),
                   "BMP: RLE8 data runs past the end of the picture"});
  // Two ends of line go from row 0 to row 2, which a picture of two rows does not have.
  cases.push_back({"RLE8 end of line past the last row, then a pixel",
                   BuildBmp(ValidRle8({0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01})),
                   "BMP: RLE8 data runs past the end of the picture"});
  // Both rows are drawn in full here; the end-of-bitmap mark is still required.
  cases.push_back({"RLE8 without end of bitmap", BuildBmp(ValidRle8({0x04, 0x01, 0x00, 0x00, 0x04, 0x01})),
                   "BMP: RLE8 data ends before its end-of-bitmap mark"});
  // The run announces four indices and two are there.
  cases.push_back({"RLE8 absolute run cut", BuildBmp(ValidRle8({0x00, 0x04, 0x01, 0x01})),
                   "BMP: RLE8 data ends before its end-of-bitmap mark"});
  cases.push_back(
      {"RLE8 delta cut", BuildBmp(ValidRle8({0x00, 0x02, 0x01})), "BMP: RLE8 data ends before its end-of-bitmap mark"});
  cases.push_back({"RLE8 no data", BuildBmp(ValidRle8({})), "BMP: RLE8 data ends before its end-of-bitmap mark"});
  {
    // The last row's runs padded, then a run on the row above it.
    DibLayout layout = ValidRle8({0x00, 0x00, 0x06, 0x12, 0x00, 0x00, 0x02, 0x11, 0x00, 0x01});
    // Depth and compression change together, or the mismatch would be refused before any data is
    // read. The six pixels on a row of four are clipped without an error; the next end of line
    // leads to row 2, and the two pixels there raise it.
    layout.bpp = 4;
    layout.compression = kBiRle4;
    cases.push_back(
        {"RLE4 run above the last row", BuildBmp(layout), "BMP: RLE4 data runs past the end of the picture"});
  }
  return cases;
}

TEST(DecodeBmp, DamagedFilesRaiseInvalidGraphic) {
  for (const BadCase& c : BadCases()) {
    try {
      if (c.packed_dib) {
        DecodeDib(c.data);
      } else {
        DecodeBmp(c.data);
      }
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const PictureError& e) {
      // Searching for a part lets a case give just the telling words, as the one with offset 6
      // does. What was caught is already known to be a PictureError; another type would leave the
      // loop and fail the test.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.name << ": message '" << e.what() << "', expected '" << c.message << "'";
    }
  }
}

}  // namespace
}  // namespace platform
