// The fringe that anti-aliasing against the key colour leaves: small
// pictures drawn pixel by pixel, each with a key-coloured frame or corner.
#include "tools/key_fringe.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kMagenta = 0xFF00FF;

// A `size` square of the key colour with `inner` filling all but its frame.
platform::Picture Framed(int size, std::uint32_t inner) {
  platform::Picture picture = platform::AllocatePicture(size, size, platform::kOpaque | kMagenta);
  for (int y = 1; y < size - 1; ++y) {
    for (int x = 1; x < size - 1; ++x) picture.At(x, y) = platform::kOpaque | inner;
  }
  return picture;
}

TEST(KeyFringeTest, CountsPixelsCloseToTheKeyThatTouchIt) {
  const struct {
    const char* what;
    std::uint32_t inner;  // fills the 3×3 inside of a 5×5 key frame
    int pixels;
  } cases[] = {
      {"a hard edge", 0x102030, 0},
      {"smoothed against the key", 0xC800C8, 8},  // each inside pixel touching the frame
      {"every channel 64 away", 0xBF40BF, 8},
      {"one channel 65 away", 0xBE00FF, 0},
      {"half way to black is no longer close", 0x800080, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const skin_tool::KeyFringe fringe = skin_tool::FindKeyFringe(Framed(5, c.inner));
    EXPECT_EQ(fringe.key, kMagenta);
    EXPECT_EQ(fringe.pixels, c.pixels);
  }
}

TEST(KeyFringeTest, OnlyPixelsNextToTheKeyCountDiagonalsIncluded) {
  // A key frame around black, with a key-like pixel in the middle that no
  // key pixel touches.
  platform::Picture picture = Framed(7, 0x000000);
  picture.At(3, 3) = platform::kOpaque | 0xF000F0;
  EXPECT_EQ(skin_tool::FindKeyFringe(picture).pixels, 0);
  // A key pixel inside touches it at a corner only.
  picture.At(2, 2) = platform::kOpaque | kMagenta;
  EXPECT_EQ(skin_tool::FindKeyFringe(picture).pixels, 1);
}

TEST(KeyFringeTest, TheKeyIsTheBottomLeftColourAndAMaskKeysNothing) {
  platform::Picture picture = Framed(5, 0xC800C8);
  picture.At(0, 4) = platform::kOpaque | 0x00FF00;
  // Green keyed: the frame is not key, nothing is close to green.
  EXPECT_EQ(skin_tool::FindKeyFringe(picture).key, 0x00FF00u);
  EXPECT_EQ(skin_tool::FindKeyFringe(picture).pixels, 0);

  platform::Picture masked = Framed(5, 0xC800C8);
  masked.has_mask = true;
  EXPECT_EQ(skin_tool::FindKeyFringe(masked).pixels, 0);
}

}  // namespace
