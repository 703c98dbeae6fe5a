#pragma once
// What the WMF and EMF players share: the walk over a file's records, the
// drawing objects their records create, the box a blit record gives, and the
// play of a whole file, checked first. Each decoder reads its own header and
// record layouts and calls in here. Private to platform/graphics.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/draw/canvas.h"
#include "platform/graphics/draw/drawing_objects.h"
#include "platform/graphics/metafile/text.h"
#include "platform/graphics/picture/byte_reader.h"
#include "platform/graphics/picture/picture.h"

namespace platform::metafile {

struct Record {
  std::uint32_t type = 0;
  // The size field as the record stores it: 16-bit words in a WMF, bytes in
  // an EMF.
  std::uint64_t size = 0;
  // The whole record, its header included (EMF bitmap offsets count from its
  // start), and what follows the header.
  std::span<const std::uint8_t> bytes;
  std::span<const std::uint8_t> params;
};

// How a format frames its records.
struct RecordFrame {
  const char* format;  // "WMF", "EMF": names the file kind in errors
  std::size_t header_size;
  // Bytes per unit of the stored size.
  std::uint64_t size_unit;
  // The record after which the walk stops.
  std::uint32_t end_type;
  // Reads the type and the stored size from the header.
  void (*read_header)(ByteReader& reader, std::uint32_t& type, std::uint64_t& size);
};

// Walks the records after the file's header; stops after the end record.
// Each record takes at least its header's bytes, so the file's size bounds
// how many are played.
class RecordWalker {
 public:
  RecordWalker(const RecordFrame& frame, std::span<const std::uint8_t> data, std::size_t start);

  std::optional<Record> Next();

 private:
  const RecordFrame& frame_;
  ByteReader reader_;
  bool done_ = false;
};

Object PenObject(std::uint32_t style, double width, std::uint32_t color);
// Pattern styles without their pattern paint their colour.
Object BrushObject(std::uint32_t style, std::uint32_t color, std::uint32_t hatch);
Object PatternBrushObject(Picture pattern);

// The box of a blit record, given by its corner and size.
inline Rect BoxAt(Point at, Point size) { return {at.x, at.y, at.x + size.x, at.y + size.y}; }

// Plays the device-context records both formats have, numbered as `Codes`
// numbers them (Codes::kSetMapMode, ...); `Params` reads each format's own
// widths: Mode() for a mode or an alignment, Level() for a saved state,
// At() for a point and Box() for a rectangle. False for any other record.
template <class Codes, class Params>
bool PlayDeviceContextRecord(Canvas& canvas, std::uint32_t type, Params& p) {
  switch (type) {
    case Codes::kSetMapMode: canvas.SetMapMode(p.Mode()); return true;
    case Codes::kSetWindowOrg: canvas.SetWindowOrg(p.At()); return true;
    case Codes::kSetWindowExt: canvas.SetWindowExt(p.At()); return true;
    case Codes::kSetViewportOrg: canvas.SetViewportOrg(p.At()); return true;
    case Codes::kSetViewportExt: canvas.SetViewportExt(p.At()); return true;
    case Codes::kSetPolyFillMode: canvas.SetPolyFillMode(p.Mode()); return true;
    case Codes::kSetBkMode: canvas.SetBkMode(p.Mode()); return true;
    case Codes::kSetBkColor: canvas.SetBkColor(p.U32()); return true;
    case Codes::kSetTextColor: canvas.SetTextColor(p.U32()); return true;
    case Codes::kSetTextAlign: canvas.SetTextAlign(p.Mode()); return true;
    case Codes::kSaveDc: canvas.SaveDc(); return true;
    case Codes::kRestoreDc: canvas.RestoreDc(p.Level()); return true;
    case Codes::kIntersectClipRect: canvas.IntersectClipRect(p.Box()); return true;
    case Codes::kMoveTo: canvas.MoveTo(p.At()); return true;
    case Codes::kLineTo: canvas.LineTo(p.At()); return true;
    case Codes::kRectangle: canvas.Rectangle(p.Box()); return true;
    case Codes::kEllipse: canvas.Ellipse(p.Box()); return true;
    default: return false;
  }
}

// Plays the records from `start` to the end, checked first (PlayCheckedFirst);
// `make_player(device, text)` makes a player with Play(const Record&) and
// TakePicture() for each canvas.
template <class MakePlayer>
Picture PlayRecords(const RecordFrame& frame, std::span<const std::uint8_t> data, std::size_t start,
                    const Device& device, MakePlayer make_player) {
  TextDrawer text;
  return PlayCheckedFirst(frame.format, device, [&](const Device& canvas_device) {
    auto player = make_player(canvas_device, text);
    RecordWalker walker(frame, data, start);
    while (auto record = walker.Next()) player.Play(*record);
    return player.TakePicture();
  });
}

}  // namespace platform::metafile
