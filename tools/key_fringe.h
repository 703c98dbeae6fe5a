#pragma once
// Anti-aliased edges against a picture's key colour: the smoothed pixels are
// close to the key but not equal to it, so they stay in the window and show
// as a coloured fringe around the picture.
#include <cstdint>

#include "platform/graphics/picture/picture.h"

namespace skin_tool {

// A pixel is close to the key when no channel differs from the key's by
// more than this: a quarter of the way to any other colour.
inline constexpr int kFringeDistance = 64;

struct KeyFringe {
  std::uint32_t key = 0;  // 0xRRGGBB, the colour of the bottom-left pixel
  int pixels = 0;         // close to it, not equal, next to a key pixel
};

// The fringe of a picture drawn with its bottom-left colour left out. A
// picture with a mask of its own keys nothing: its fringe is empty.
KeyFringe FindKeyFringe(const platform::Picture& picture);

}  // namespace skin_tool
