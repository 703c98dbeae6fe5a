#pragma once
// Bitmaps embedded in metafile records. Private to platform/graphics.
#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics/draw/canvas.h"
#include "platform/graphics/picture/picture.h"

namespace platform::metafile {

// A packed device-independent bitmap (header, colour table, bits). Errors
// read "<format>: embedded bitmap: <cause>". The pixels its header claims are
// taken from the canvas's drawing budget before it is decoded: a run-length
// bitmap of a few bytes can claim millions of them, and a file can hold
// many such records.
Picture DecodeEmbeddedDib(Canvas& canvas, const std::string& format, std::span<const std::uint8_t> packed_dib);

// A source rectangle in the bitmap's own coordinates, as the DIB-drawing
// records give it (counted from the bottom row for a bitmap stored bottom
// up), turned into pixels counted from the top.
Rect DibSourceFromTop(std::span<const std::uint8_t> packed_dib, int bitmap_height, const Rect& source);

}  // namespace platform::metafile
