/*
 * Counts the pixels that nearly match the picture's bottom-left colour and touch a pixel matching
 * it exactly. The cheap colour tests come first, so only near matches have their neighbours looked
 * at.
 */
#include "tools/key_fringe.h"

#include <cstdlib>

namespace skin_tool {

namespace {

constexpr std::uint32_t kRgb = 0xFFFFFFu;

bool Close(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    // A difference of exactly 64 still counts as close: 0xFF against 0xBF passes, 0xFF against
    // 0xBE does not.
    if (std::abs(difference) > kFringeDistance) return false;
  }
  return true;
}

}  // namespace

KeyFringe FindKeyFringe(const platform::Picture& picture) {
  KeyFringe fringe;
  if (picture.Empty() || picture.has_mask) return fringe;
  fringe.key = picture.At(0, picture.height - 1) & kRgb;
  // False outside the picture, so pixels on its border need no special case.
  auto is_key = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height && (picture.At(x, y) & kRgb) == fringe.key;
  };
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t colour = picture.At(x, y) & kRgb;
      if (colour == fringe.key || !Close(colour, fringe.key)) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1 && !touches; ++dy) {
        for (int dx = -1; dx <= 1 && !touches; ++dx) touches = (dx || dy) && is_key(x + dx, y + dy);
      }
      if (touches) ++fringe.pixels;
    }
  }
  return fringe;
}

}  // namespace skin_tool
