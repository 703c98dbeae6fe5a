#include "platform/graphics/raster/bmp_decoder.h"

#include <string>

#include "platform/errors.h"
#include "platform/graphics/picture/byte_reader.h"
#include "platform/graphics/raster/dib.h"

namespace platform {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

}  // namespace

Picture DecodeDib(std::span<const std::uint8_t> packed_dib) {
  return raster::DecodeDibImage(packed_dib, raster::DibOptions{}).picture;
}

Picture DecodeBmp(std::span<const std::uint8_t> data) {
  // BITMAPFILEHEADER: "BM", file size, two reserved words, offset of the bits.
  if (data.size() < kFileHeaderSize) throw PictureError("BMP: file header ends early");
  ByteReader reader(data, "BMP");
  if (reader.U8() != 'B' || reader.U8() != 'M') throw PictureError("BMP: not a bitmap file (no \"BM\" signature)");
  reader.Skip(4);  // bfSize: often wrong, not needed
  reader.Skip(4);  // bfReserved1, bfReserved2
  const std::uint32_t off_bits = reader.U32();

  raster::DibOptions options;
  if (off_bits != 0) {
    // 0 is taken to mean "right after the colour table", as in a packed DIB.
    if (off_bits < kFileHeaderSize) {
      throw PictureError("BMP: bitmap data offset " + std::to_string(off_bits) + " lies outside the file");
    }
    options.bits_offset = off_bits - kFileHeaderSize;  // checked against the data once the header is read
  }
  options.file_offset = kFileHeaderSize;
  return raster::DecodeDibImage(data.subspan(kFileHeaderSize), options).picture;
}

}  // namespace platform
