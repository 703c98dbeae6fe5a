#pragma once
// The LZW decompressor of GIF image data. Private to platform/graphics.
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::raster {

// How a code stream stopped.
enum class LzwEnd {
  kEndCode,    // at its end-of-information code
  kFull,       // every pixel was written; the rest of the stream is not read
  kDataEnded,  // the data ran out without an end code
  kBadCode,    // at a code that is neither in the table nor the next one made
};

struct LzwResult {
  std::size_t pixels = 0;  // indices written at the start of the output
  LzwEnd end = LzwEnd::kEndCode;
};

// The smallest and largest minimum code sizes a stream may start with: one
// bit more than the colour indices it holds, which fit a byte.
inline constexpr int kMinLzwCodeSize = 1;
inline constexpr int kMaxLzwCodeSize = 8;

// Decodes `codes` (an image's data sub-blocks joined, codes packed from the
// low bit up) into `out`, one colour index per pixel in stream order, until
// one of the ends above. `min_code_size` lies in the range above. A table
// grown to 4096 codes without a clear code keeps its codes and reads on at
// 12 bits (a deferred clear). Never writes past `out`; the work is bounded
// by the sizes of `codes` and `out`.
LzwResult DecodeLzw(std::span<const std::uint8_t> codes, int min_code_size, std::span<std::uint8_t> out);

}  // namespace platform::raster
