/*
 * Cuts a metafile's bytes into records and builds the pens and brushes that those records
 * describe. The format's frame supplies the header reader, size unit and end type, so one walk
 * serves differing layouts; each record is bounds-checked before its bytes are handed out.
 */
#include "platform/graphics/metafile/records.h"

#include <memory>
#include <utility>

namespace platform::metafile {

// The frame is held by reference and must outlive the walker.
RecordWalker::RecordWalker(const RecordFrame& frame, std::span<const std::uint8_t> data, std::size_t start)
    : frame_(frame), reader_(data, frame.format) {
  reader_.Seek(start);
}

std::optional<Record> RecordWalker::Next() {
  if (done_ || reader_.remaining() == 0) return std::nullopt;
  if (reader_.remaining() < frame_.header_size) reader_.Fail("record header runs past the end of the file");
  const std::size_t start = reader_.offset();
  Record record;
  frame_.read_header(reader_, record.type, record.size);
  const std::uint64_t bytes = record.size * frame_.size_unit;
  // This comes before the subtraction below, which is unsigned and would wrap for a short record.
  if (bytes < frame_.header_size) reader_.Fail("record size " + std::to_string(record.size) + " is too small");
  // The header is already consumed here: 5 units of 2 bytes with a 6-byte header need 4 more
  // bytes.
  if (bytes - frame_.header_size > reader_.remaining()) reader_.Fail("record size runs past the end of the file");
  reader_.Seek(start);
  record.bytes = reader_.Take(static_cast<std::size_t>(bytes));
  record.params = record.bytes.subspan(frame_.header_size);
  // The end record is still returned; the next call stops.
  done_ = record.type == frame_.end_type;
  return record;
}

Object PenObject(std::uint32_t style, double width, std::uint32_t color) {
  Object object;
  object.kind = Object::Kind::kPen;
  object.pen.style = style;
  object.pen.width = width;
  object.pen.color = color;
  return object;
}

Object BrushObject(std::uint32_t style, std::uint32_t color, std::uint32_t hatch) {
  Object object;
  object.kind = Object::Kind::kBrush;
  object.brush.color = color;
  object.brush.hatch = hatch;
  // Other styles, unknown ones included, become solid.
  object.brush.style = style == kBrushNull || style == kBrushHatched ? style : kBrushSolid;
  return object;
}

Object PatternBrushObject(Picture pattern) {
  Object object;
  object.kind = Object::Kind::kBrush;
  object.brush.style = kBrushDibPattern;
  object.brush.pattern = std::make_shared<Picture>(std::move(pattern));
  return object;
}

}  // namespace platform::metafile
