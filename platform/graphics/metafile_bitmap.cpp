/*
 * Decodes a bitmap packed inside a metafile record, and turns a source rectangle counted from the
 * bitmap's bottom into one counted from its top.
 */
#include "platform/graphics/metafile_bitmap.h"

#include "platform/graphics/bmp_decoder.h"
#include "platform/graphics/byte_reader.h"
#include "platform/errors.h"

namespace platform::metafile {

Picture DecodeEmbeddedDib(const std::string& format, std::span<const std::uint8_t> packed_dib) {
  try {
    return DecodeDib(packed_dib);
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic(format + ": embedded bitmap: " + e.what());
  }
}

Rect DibSourceFromTop(std::span<const std::uint8_t> packed_dib, int bitmap_height, const Rect& source) {
  ByteReader header(packed_dib, "DIB");
  const std::uint32_t header_size = header.U32();
  bool bottom_up = true;
  if (header_size >= 16) {
    header.Skip(4);
    bottom_up = header.I32() > 0;
  }
  // Rows run bottom up for a positive height or a short header: of 100 rows, 10 to 30 become 70 to
  // 90.
  if (!bottom_up) return source;
  return {source.left, bitmap_height - source.bottom, source.right, bitmap_height - source.top};
}

}  // namespace platform::metafile
