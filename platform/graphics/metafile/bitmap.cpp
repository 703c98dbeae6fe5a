/*
 * Decodes bitmaps embedded in metafiles, and converts source rectangles to rows counted from the
 * top. The claimed size is charged to the canvas before decoding starts, and decoding errors are
 * passed on with the format's name in front.
 */
#include "platform/graphics/metafile/bitmap.h"

#include <cstdlib>

#include "platform/errors.h"
#include "platform/graphics/picture/byte_reader.h"
#include "platform/graphics/raster/bmp_decoder.h"

namespace platform::metafile {

namespace {

// The width times the height in a DIB's header; 0 when the header is cut
// short (decoding then says what is wrong).
std::int64_t ClaimedPixels(std::span<const std::uint8_t> packed_dib) {
  ByteReader header(packed_dib, "DIB");
  // Twelve bytes cover the size field and either form of width and height.
  if (packed_dib.size() < 12) return 0;
  const std::uint32_t header_size = header.U32();
  if (header_size == 12) return std::int64_t{header.U16()} * header.U16();
  if (header_size < 16) return 0;
  const std::int64_t width = header.I32();
  const std::int64_t height = header.I32();
  // Height may be negative for top-down rows; 64 bits also hold the absolute value of INT_MIN.
  return std::abs(width) * std::abs(height);
}

}  // namespace

Picture DecodeEmbeddedDib(Canvas& canvas, const std::string& format, std::span<const std::uint8_t> packed_dib) {
  canvas.Spend(ClaimedPixels(packed_dib));
  try {
    return DecodeDib(packed_dib);
  } catch (const PictureError& e) {
    throw PictureError(format + ": embedded bitmap: " + e.what());
  }
}

Rect DibSourceFromTop(std::span<const std::uint8_t> packed_dib, int bitmap_height, const Rect& source) {
  ByteReader header(packed_dib, "DIB");
  const std::uint32_t header_size = header.U32();
  // The 12-byte header has no signed height, so its rows run bottom-up.
  bool bottom_up = true;
  if (header_size >= 16) {
    header.Skip(4);
    bottom_up = header.I32() > 0;
  }
  if (!bottom_up) return source;
  // In a bitmap 100 high, rows 10 to 30 from the bottom become 70 to 90 from the top.
  return {source.left, bitmap_height - source.bottom, source.right, bitmap_height - source.top};
}

}  // namespace platform::metafile
