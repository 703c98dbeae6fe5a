#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics/picture/picture.h"

namespace platform {

// Bytes of a whole file in, a picture out; damaged or unsupported data raises
// PictureError with the cause. Reads BITMAPCOREHEADER (OS/2),
// BITMAPINFOHEADER and the V2..V5 headers; 1, 4, 8, 16, 24 and 32 bits per
// pixel; BI_RGB, BI_RLE4, BI_RLE8 and BI_BITFIELDS. The picture is opaque
// (has_mask false; the fourth byte of 32-bit pixels is ignored). A colour
// index beyond the colour table draws black.
Picture DecodeBmp(std::span<const std::uint8_t> data);

// A packed device-independent bitmap, as metafiles and the clipboard hold
// one: the bitmap header, the colour masks or table, then the bits, with no
// BITMAPFILEHEADER. The same formats and rules as DecodeBmp; errors read
// "BMP: <cause>".
Picture DecodeDib(std::span<const std::uint8_t> packed_dib);

}  // namespace platform
