#pragma once
// Device-independent bitmap decoding shared by the BMP and ICO decoders (and,
// through DecodeDib, by the metafile decoders). Private to platform/graphics.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/picture/picture.h"

namespace platform::raster {

struct DibOptions {
  // Names the format in error messages ("BMP: ...", "ICO: ...").
  std::string format = "BMP";
  // An icon image: the header's height counts the colour (XOR) bitmap and the
  // AND mask that follows it, so the picture is half as high; the alpha
  // channel of 32-bit pixels is kept. Without such a channel the AND mask
  // must be whole before the picture is made ("<format>: the AND mask ends
  // early").
  bool icon = false;
  // Where the bits start, counted from the start of the DIB (a BMP file's
  // bfOffBits less the file header). Without it the bits follow the colour
  // table (a packed DIB).
  std::optional<std::uint64_t> bits_offset;
  // Where the DIB starts in its file; only for the offsets messages name.
  std::uint64_t file_offset = 0;
};

struct DibImage {
  // The colours, every pixel opaque; has_mask false.
  Picture picture;
  // For icons with 32-bit pixels whose format has an alpha channel: one alpha
  // value (0..255) per pixel, row by row from the top. Empty otherwise.
  std::vector<std::uint8_t> alpha;
  // Offset just past the bits that were read (where an icon's AND mask starts).
  std::uint64_t bits_end = 0;
  // True when the rows are stored from the bottom up (an icon's AND mask
  // uses the same order).
  bool bottom_up = true;
};

// Bytes of an icon's AND mask: 1 bit per pixel, rows padded to 4 bytes.
std::uint64_t AndMaskBytes(std::int64_t width, std::int64_t height);

// Decodes the DIB at the start of `dib` (a BITMAPCOREHEADER, BITMAPINFOHEADER
// or later header, the colour masks and table, and the bits). Damaged or
// unsupported data raises PictureError "<format>: <cause>"; a size beyond
// the picture limits raises AllocatePicture's error.
DibImage DecodeDibImage(std::span<const std::uint8_t> dib, const DibOptions& options);

}  // namespace platform::raster
