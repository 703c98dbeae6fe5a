#pragma once
// A decoded picture: 32-bit pixels 0xAARRGGBB, row by row from the top.
// Alpha is the transparency mask: 0xFF where the picture paints, 0 where it
// leaves what lies below visible (GIF transparency, icon masks, what a
// metafile does not paint). No other alpha values occur.
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = 64ll * 1024 * 1024;
inline constexpr std::uint32_t kOpaque = 0xFF000000u;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  // True when some pixel may be transparent (the decoder had a mask); a
  // picture without one is drawn whole.
  bool has_mask = false;

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Raises AllocatePicture's error for a size it would refuse, allocating
// nothing: decoders check a claimed size before doing any work for it.
void CheckPictureSize(std::int64_t width, std::int64_t height);

// The one place where picture memory is sized. Refuses a side over
// kMaxPictureSide, a pixel count over kMaxPicturePixels, or a side below 1,
// with PictureError naming the size. Pixels start as `fill`.
Picture AllocatePicture(std::int64_t width, std::int64_t height, std::uint32_t fill = kOpaque);

}  // namespace platform
