#include "platform/graphics/raster/gif_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/raster_fixtures.h"

namespace platform {
namespace {

using namespace raster_fixtures;

const std::vector<std::uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Keys 0..3: the palette's colours, opaque; key 4: transparent.
const std::vector<std::uint32_t> kExpectedColours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0x00000000};

GifLayout Frame(int width, int height, std::vector<std::uint8_t> indices) {
  GifLayout layout;
  layout.screen_width = width;
  layout.screen_height = height;
  layout.global_colours = kPalette;
  layout.width = width;
  layout.height = height;
  layout.indices = std::move(indices);
  return layout;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

std::string Error(const std::vector<std::uint8_t>& data) {
  try {
    DecodeGif(data);
    return "decoded";
  } catch (const PictureError& e) {
    return e.what();
  }
}

TEST(DecodeGif, WholeOpaqueFrameHasNoMask) {
  const GifLayout layout = Frame(3, 2, {0, 1, 2, 3, 2, 1});
  const Picture expected = MakePicture({{0, 1, 2}, {3, 2, 1}}, kExpectedColours, false);
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), expected), "");
}

TEST(DecodeGif, TransparentIndexGivesAlphaZeroExactlyThere) {
  GifLayout layout = Frame(4, 3,
                           {0, 1, 2, 3,  //
                            2, 2, 0, 1,  //
                            3, 1, 2, 0});
  layout.transparent = 2;
  const Picture expected = MakePicture({{0, 1, 4, 3}, {4, 4, 0, 1}, {3, 1, 4, 0}}, kExpectedColours, true);
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), expected), "");

  // A transparent index no pixel uses still makes a mask.
  layout.transparent = 7;
  const Picture opaque = MakePicture({{0, 1, 2, 3}, {2, 2, 0, 1}, {3, 1, 2, 0}}, kExpectedColours, true);
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), opaque), "");
}

TEST(DecodeGif, FrameIsDrawnAtItsOffsetOnTheScreen) {
  GifLayout layout = Frame(3, 2,
                           {0, 1, 2,  //
                            3, 0, 1});
  layout.screen_width = 6;
  layout.screen_height = 5;
  layout.left = 2;
  layout.top = 1;
  const Picture expected = MakePicture(
      {
          {4, 4, 4, 4, 4, 4},
          {4, 4, 0, 1, 2, 4},
          {4, 4, 3, 0, 1, 4},
          {4, 4, 4, 4, 4, 4},
          {4, 4, 4, 4, 4, 4},
      },
      kExpectedColours, true);
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), expected), "");
}

TEST(DecodeGif, FrameReachingPastTheScreenIsCut) {
  GifLayout layout = Frame(3, 2,
                           {0, 1, 2,  //
                            3, 0, 1});
  layout.screen_width = 4;
  layout.screen_height = 2;
  layout.left = 2;
  layout.top = 1;
  // Only the frame's first row lies on the screen, and only its first two pixels.
  const Picture expected = MakePicture({{4, 4, 4, 4}, {4, 4, 0, 1}}, kExpectedColours, true);
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), expected), "");
}

TEST(DecodeGif, ScreenOfSizeZeroTakesTheFramesExtent) {
  GifLayout layout = Frame(2, 2, {0, 1, 2, 3});
  layout.screen_width = 0;
  layout.screen_height = 0;
  layout.left = 1;
  layout.top = 0;
  const Picture expected = MakePicture({{4, 0, 1}, {4, 2, 3}}, kExpectedColours, true);
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), expected), "");
}

TEST(DecodeGif, InterlacedRowsComeOutInOrder) {
  // 3 x 11: every interlace pass has rows; each row's colours tell it apart.
  constexpr int kHeight = 11;
  std::vector<std::uint8_t> indices;
  std::vector<std::vector<int>> grid;
  for (int y = 0; y < kHeight; ++y) {
    grid.push_back({y % 4, (y / 4) % 4, (y + 1) % 4});
    for (int key : grid.back()) indices.push_back(static_cast<std::uint8_t>(key));
  }
  GifLayout layout = Frame(3, kHeight, indices);
  layout.interlaced = true;
  const std::vector<std::uint8_t> gif = EncodeGif(layout);
  layout.interlaced = false;
  ASSERT_NE(gif, EncodeGif(layout));  // the rows are stored in another order
  EXPECT_EQ(Difference(DecodeGif(gif), MakePicture(grid, kExpectedColours, false)), "");
}

TEST(DecodeGif, LocalColourTableWinsAndIndicesBeyondItDrawBlack) {
  GifLayout layout = Frame(3, 1, {0, 1, 3});
  layout.local_colours = {0x102030, 0x405060};  // 2 entries: index 3 lies beyond
  const Picture expected = MakePicture({{0, 1, 2}}, {0xFF102030, 0xFF405060, 0xFF000000}, false);
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), expected), "");

  layout.global_colours.clear();  // a local table alone
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), expected), "");
}

TEST(DecodeGif, OnlyTheFirstFrameIsRead) {
  GifLayout layout = Frame(2, 1, {0, 1});
  layout.extra_frames = 2;
  std::vector<std::uint8_t> gif = EncodeGif(layout);
  const Picture expected = MakePicture({{0, 1}}, kExpectedColours, false);
  EXPECT_EQ(Difference(DecodeGif(gif), expected), "");

  // Whatever follows the first frame is not read: a frame claiming 65535 x
  // 65535 pixels, then nothing.
  layout.extra_frames = 0;
  gif = EncodeGif(layout);
  ASSERT_EQ(gif.back(), 0x3B);
  gif.pop_back();
  const std::uint8_t huge_frame[] = {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02};
  gif.insert(gif.end(), std::begin(huge_frame), std::end(huge_frame));
  EXPECT_EQ(Difference(DecodeGif(gif), expected), "");
}

TEST(DecodeGif, DamagedDataRaisesInvalidGraphic) {
  const std::vector<std::uint8_t> valid = EncodeGif(Frame(4, 4, std::vector<std::uint8_t>(16, 1)));
  // GIF89a, screen (7), global table (4 x 3), image descriptor (10), data.
  constexpr std::size_t kImage = 6 + 7 + 12;
  ASSERT_EQ(valid[kImage], 0x2C);
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(valid.begin(), valid.begin() + size); };
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = valid;
    bytes[at] = value;
    return bytes;
  };

  EXPECT_EQ(Error({}), "GIF: not a GIF file");
  EXPECT_EQ(Error({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}), "GIF: not a GIF file");
  EXPECT_EQ(Error(cut(8)), "GIF: data ends early");
  EXPECT_EQ(Error(cut(kImage)), "GIF: data ends early");
  EXPECT_EQ(Error(cut(kImage + 5)), "GIF: data ends early");
  EXPECT_EQ(Error(cut(kImage + 11)), "GIF: data ends early");  // the LZW code size, then nothing
  EXPECT_EQ(Error(cut(kImage + 12)), "GIF: data ends early");  // a sub-block's size, then nothing
  {
    std::vector<std::uint8_t> no_image = cut(kImage);
    no_image.push_back(0x3B);
    EXPECT_EQ(Error(no_image), "GIF: no image in file");
  }
  EXPECT_EQ(Error(changed(kImage, 0x99)), "GIF: unknown block type 153");
  EXPECT_EQ(Error(changed(kImage + 5, 0)), "GIF: image size 0 x 4 is not valid");  // width 0
  {
    std::vector<std::uint8_t> huge = valid;
    for (std::size_t i = kImage + 5; i < kImage + 9; ++i) huge[i] = 0xFF;  // 65535 x 65535
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Error(huge), "GIF: image size 65535 x 65535 is too large");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
  {
    std::vector<std::uint8_t> wide = changed(7, 0x4E);  // screen width 0x4E04 = 19972
    EXPECT_EQ(Error(wide), "Picture size 19972 x 4 is too large");
  }
  {
    // The LZW data: a first sub-block of 0xFF bytes where codes belong.
    std::vector<std::uint8_t> bad = valid;
    const std::size_t data = kImage + 10;  // LZW minimum code size, then sub-blocks
    for (std::size_t i = data + 2; i + 2 < bad.size() && i < data + 2 + bad[data + 1]; ++i) bad[i] = 0xFF;
    EXPECT_EQ(Error(bad), "GIF: Image is defective, decoding aborted");  // giflib's GifErrorString
  }
  {
    // No colour table anywhere: the global one taken out of the file.
    std::vector<std::uint8_t> bare = valid;
    bare[10] &= 0x7F;  // the screen's "global colour table" flag
    bare.erase(bare.begin() + 13, bare.begin() + 13 + 12);
    EXPECT_EQ(Error(bare), "GIF: the image has no colour table");
  }
}

// Image data that holds no pixel, made by hand on a 4 x 4 image with four
// colours (3-bit codes: clear code 4, end code 5).
TEST(DecodeGif, DataWithNoPixelIsRefused) {
  const GifLayout layout = Frame(4, 4, {});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::string message;
  };
  const Case cases[] = {
      {"a clear code, then the end code", BuildGif(layout, 2, PackCodes({{4, 3}, {5, 3}})),
       "GIF: Image is defective, decoding aborted"},
      {"no sub-block", BuildGif(layout, 2, {}), "GIF: Image is defective, decoding aborted"},
      {"a first code the empty table does not hold", BuildGif(layout, 2, PackCodes({{4, 3}, {6, 3}, {1, 3}})),
       "GIF: Image is defective, decoding aborted"},
      {"a clear code and 7 bits, no end", BuildGif(layout, 8, PackCodes({{256, 9}})),
       "GIF: Image is defective, decoding aborted"},
      // Two bytes of the sub-block, the sub-blocks' end and the trailer gone.
      {"cut inside the first code", Cut(BuildGif(layout, 8, PackCodes({{256, 9}, {1, 9}})), 4), "GIF: data ends early"},
      {"LZW code size 0", BuildGif(layout, 0, PackCodes({{1, 1}, {0, 1}})), "GIF: LZW code size 0 is not valid"},
      {"LZW code size 9", BuildGif(layout, 9, PackCodes({{512, 10}, {1, 10}})), "GIF: LZW code size 9 is not valid"},
  };
  for (const Case& c : cases) EXPECT_EQ(Error(c.file), c.message) << c.name;
}

// The rows of an image in the order its data holds them.
std::vector<int> StreamRows(int height, bool interlaced) {
  std::vector<int> rows;
  const int start[] = {0, 4, 2, 1};
  const int step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
    for (int y = interlaced ? start[pass] : 0; y < height; y += interlaced ? step[pass] : 1) rows.push_back(y);
  }
  return rows;
}

// How many pixels, in stream order, `picture` has as `whole` has them when
// every later one is transparent; -1 when it is no such picture.
int DecodedPrefix(const Picture& picture, const Picture& whole, bool interlaced) {
  if (picture.width != whole.width || picture.height != whole.height) return -1;
  int prefix = -1;
  int index = 0;
  for (int y : StreamRows(whole.height, interlaced)) {
    for (int x = 0; x < whole.width; ++x, ++index) {
      const bool same = picture.At(x, y) == whole.At(x, y);
      if (prefix < 0 && !same) prefix = index;
      if (prefix >= 0 && picture.At(x, y) != 0) return -1;
    }
  }
  return prefix < 0 ? index : prefix;
}

// Every cut of the file inside its image data: the pixels whose codes are
// whole are shown, the rest left transparent, as browsers show a file that
// is still loading.
TEST(DecodeGif, DataCutShortShowsWhatItDecoded) {
  constexpr int kWidth = 7;
  constexpr int kHeight = 9;
  std::vector<std::uint8_t> indices;
  std::vector<std::vector<int>> grid(kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      grid[y].push_back((x * x + 3 * y + x * y) % 4);
      indices.push_back(static_cast<std::uint8_t>(grid[y].back()));
    }
  }
  const Picture whole = MakePicture(grid, kExpectedColours, false);
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "in order");
    GifLayout layout = Frame(kWidth, kHeight, indices);
    layout.interlaced = interlaced;
    const std::vector<std::uint8_t> valid = EncodeGif(layout);
    ASSERT_EQ(Difference(DecodeGif(valid), whole), "");
    constexpr std::size_t kData = 6 + 7 + 12 + 10 + 1;  // the first sub-block's size
    int last = 0;
    bool partial = false;
    for (std::size_t size = kData + 1; size + 1 < valid.size(); ++size) {
      const std::vector<std::uint8_t> cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
      const std::string what = "cut to " + std::to_string(size);
      Picture picture;
      try {
        picture = DecodeGif(cut);
      } catch (const PictureError& e) {
        EXPECT_EQ(last, 0) << what << ": refused after a shorter cut decoded";
        EXPECT_EQ(std::string(e.what()), "GIF: data ends early") << what;
        continue;
      }
      const int shown = DecodedPrefix(picture, whole, interlaced);
      ASSERT_GE(shown, last) << what;
      EXPECT_EQ(picture.has_mask, shown < kWidth * kHeight) << what;
      partial = partial || (shown > 0 && shown < kWidth * kHeight);
      last = shown;
    }
    EXPECT_TRUE(partial);
    EXPECT_EQ(last, kWidth * kHeight) << "the end code and the trailer missing";
  }
}

TEST(DecodeGif, ImageDataEndingEarlyLeavesTheRestTransparent) {
  const GifLayout layout = Frame(3, 2, {});
  // Pixels 1, 2, 0 (making codes 6 and 7: the codes grow to 4 bits), 1, and
  // the data ends at a byte's end.
  const std::vector<std::uint8_t> short_data = BuildGif(layout, 2, PackCodes({{4, 3}, {1, 3}, {2, 3}, {0, 3}, {1, 4}}));
  EXPECT_EQ(Difference(DecodeGif(short_data), MakePicture({{1, 2, 0}, {1, 4, 4}}, kExpectedColours, true)), "");

  // Then a code past the table (15, now 4 bits wide): the three pixels stay.
  const std::vector<std::uint8_t> bad_code =
      BuildGif(layout, 2, PackCodes({{4, 3}, {1, 3}, {2, 3}, {0, 3}, {15, 4}, {0, 4}, {5, 4}}));
  EXPECT_EQ(Difference(DecodeGif(bad_code), MakePicture({{1, 2, 0}, {4, 4, 4}}, kExpectedColours, true)), "");
}

TEST(DecodeGif, StreamWithoutItsEndCodeShowsTheWholePicture) {
  GifLayout layout = Frame(5, 3,
                           {0, 1, 1, 1, 2,  //
                            2, 2, 2, 2, 3,  //
                            3, 0, 3, 0, 3});
  const Picture expected = MakePicture({{0, 1, 1, 1, 2}, {2, 2, 2, 2, 3}, {3, 0, 3, 0, 3}}, kExpectedColours, false);
  EXPECT_EQ(Difference(DecodeGif(BuildGif(layout, 2, EncodeLzw(layout.indices, 2))), expected), "");
  std::vector<std::uint8_t> no_end = BuildGif(layout, 2, EncodeLzw(layout.indices, 2, {.end_code = false}));
  EXPECT_EQ(Difference(DecodeGif(no_end), expected), "");

  // The same, cut in its last sub-block: its size counts a byte the file
  // does not hold, and the sub-blocks' end and the trailer are gone too.
  const std::size_t block = 6 + 7 + 12 + 10 + 1;
  no_end[block] = static_cast<std::uint8_t>(no_end[block] + 1);
  no_end.resize(no_end.size() - 2);
  EXPECT_EQ(Difference(DecodeGif(no_end), expected), "");
}

// The code table fills up (4096 codes) and no clear code follows: the codes
// go on at 12 bits with the table as it stands.
TEST(DecodeGif, FullCodeTableWithoutAClearCodeReadsOn) {
  constexpr int kWidth = 256;
  constexpr int kHeight = 192;
  std::vector<std::uint8_t> indices;
  std::vector<std::vector<int>> grid(kHeight);
  std::uint32_t seed = 7;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1103515245 + 12345;
      grid[y].push_back(static_cast<int>((seed >> 16) % 4));
      indices.push_back(static_cast<std::uint8_t>(grid[y].back()));
    }
  }
  const GifLayout layout = Frame(kWidth, kHeight, indices);
  const std::vector<std::uint8_t> deferred = EncodeLzw(indices, 2, {.clear_when_full = false});
  ASSERT_NE(deferred, EncodeLzw(indices, 2)) << "the table never filled up";
  EXPECT_EQ(Difference(DecodeGif(BuildGif(layout, 2, deferred)), MakePicture(grid, kExpectedColours, false)), "");
}

}  // namespace
}  // namespace platform
