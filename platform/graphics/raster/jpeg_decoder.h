#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics/picture/picture.h"

namespace platform {

// Bytes of a whole file in, a picture out; damaged or unsupported data raises
// PictureError with the cause. Decodes through libjpeg: colour (YCbCr or
// RGB), grayscale, and CMYK/YCCK (converted to RGB the simple way, Adobe's
// inverted CMYK recognised by its APP14 marker). The picture is opaque. Data
// that ends before the picture is complete is refused ("JPEG: data ends
// early"), and so is a scan cut short by a marker ("JPEG: scan data ends
// early") or a file too small for the frame it claims (fewer bits than the
// frame has 8 x 8 blocks; for arithmetic coding, than 1/64 of them), which is
// refused before anything is decoded. Other corrupt data libjpeg can step
// over decodes as libjpeg decodes it.
Picture DecodeJpeg(std::span<const std::uint8_t> data);

// The picture an eighth of its size each way (rounded up), each 8 x 8 block
// its mean colour. The data is read and entropy-decoded exactly as for the
// whole picture, so the same data is refused with the same message, at a
// fraction of the cost: what checks a picture without showing it decodes it
// so. Should libjpeg refuse to make an eighth of data, the whole picture is
// decoded (and refused or given whole) in its place.
Picture DecodeJpegEighth(std::span<const std::uint8_t> data);

}  // namespace platform
