#include "platform/graphics/gif_decoder.h"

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

std::string Error(const std::vector<std::uint8_t>& data) {
  try {
    DecodeGif(data);
    return "decoded";
  } catch (const EInvalidGraphic& e) {
    return e.what();
  }
}

TEST(DecodeGif, WholeOpaqueFrameHasNoMask) {
  const GifLayout layout = Frame(3, 2, {0, 1, 2, 3, 2, 1});
  const Picture expected = MakePicture({{0, 1, 2}, {3, 2, 1}}, kExpectedColours, false);
  EXPECT_EQ(Difference(DecodeGif(EncodeGif(layout)), expected), "");
}

TEST(DecodeGif, TransparentIndexGivesAlphaZeroExactlyThere) {
  GifLayout layout = Frame(4, 3, {0, 1, 2, 3,  //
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
  GifLayout layout = Frame(3, 2, {0, 1, 2,  //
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
  GifLayout layout = Frame(3, 2, {0, 1, 2,  //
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
  EXPECT_EQ(Error(cut(valid.size() - 3)), "GIF: data ends early");  // inside the image data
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
  {
    // The image data ends (an empty sub-block) before the picture is whole.
    std::vector<std::uint8_t> short_data = cut(kImage + 10);
    const std::uint8_t data[] = {0x02, 0x01, 0x84, 0x00, 0x3B};  // code size 2, one byte of codes, end
    short_data.insert(short_data.end(), std::begin(data), std::end(data));
    EXPECT_EQ(Error(short_data), "GIF: Image is defective, decoding aborted");  // giflib's GifErrorString
  }
}

}  // namespace
}  // namespace platform
