/*
 * Decodes a Windows metafile into a picture by replaying its records on a Canvas. DecodeWmf has
 * ReadLayout work out the picture size, the logical rectangle that fills it, the object count and
 * where the records start, then PlayRecords runs the records through a Player built for the target
 * device. Player::Play wraps each record in a Params reader, offers it to the templated
 * device-context handler and switches on what that leaves. Created objects go into numbered slots
 * that later records select or delete by number, so records must be played in file order.
 */
#include "platform/graphics/metafile/wmf_decoder.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics/draw/canvas.h"
#include "platform/graphics/metafile/bitmap.h"
#include "platform/graphics/metafile/object_table.h"
#include "platform/graphics/metafile/records.h"
#include "platform/graphics/metafile/text.h"
#include "platform/graphics/metafile/text_records.h"
#include "platform/graphics/picture/byte_reader.h"

namespace platform {
namespace {

using metafile::Canvas;
using metafile::Object;
using metafile::Point;
using metafile::Record;
using metafile::Rect;
using metafile::Ring;

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// Key 4, handle 2, four bounds of 2, units per inch 2, reserved 4 and checksum 2 make 22 bytes.
constexpr std::size_t kPlaceableSize = 22;
// The reads in ReadMetaHeader add up to this: 2 + 2 + 2 + 4 + 2 + 4 + 2. The header gives its own
// size in 16-bit words, so that field must hold 9.
constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kRecordHeaderSize = 6;
// The one escape that changes the drawing: drawing programs write it for
// mitred pens.
constexpr std::uint16_t kEscapeSetMiterLimit = 0x0017;

// A template argument of PlayDeviceContextRecord, which finds this format's numbers by name. In
// the bitmap functions the high byte also counts parameter words, which Blit relies on.
struct WmfCodes {
  enum Function : std::uint16_t {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetPolyFillMode = 0x0106,
    kSetTextAlign = 0x012E,
    kRestoreDc = 0x0127,
    kSelectObject = 0x012D,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kOffsetViewportOrg = 0x0211,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kCreatePalette = 0x00F7,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kScaleViewportExt = 0x0412,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kPatBlt = 0x061D,
    kTextOut = 0x0521,
    kExtTextOut = 0x0A32,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kCreateRegion = 0x06FF,
    kEscape = 0x0626,
    kDibBitBlt = 0x0940,
    kDibStretchBlt = 0x0B41,
    kStretchDib = 0x0F43,
  };
};
using enum WmfCodes::Function;

[[noreturn]] void Fail(const std::string& what) { throw PictureError("WMF: " + what); }

// A record's size counts 16-bit words, its own header included.
constexpr metafile::RecordFrame kFrame{"WMF", kRecordHeaderSize, 2, kEof,
                                       [](ByteReader& reader, std::uint32_t& type, std::uint64_t& size) {
                                         // The size is stored ahead of the function number, so
                                         // these two reads cannot change places.
                                         size = reader.U32();
                                         type = reader.U16();
                                       }};

std::string FunctionName(std::uint16_t function) {
  // The 16-bit argument prints as at most 0x and four digits, 7 characters with the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", function);
  return text;
}

// Reads a record's parameters; running out names the record.
class Params : public ByteReader {
 public:
  explicit Params(const Record& record)
      : ByteReader(record.params, "WMF: record " + FunctionName(static_cast<std::uint16_t>(record.type))) {}
  // Most records store a point as y, then x.
  Point YX() {
    // Read into a local first: y must be consumed before x, although Point takes x first.
    const double y = I16();
    return {static_cast<double>(I16()), y};
  }
  Point XY() {
    const double x = I16();
    return {x, static_cast<double>(I16())};
  }
  // Stored bottom, right, top, left.
  Rect BottomRightTopLeft() {
    Rect r;
    r.bottom = I16();
    r.right = I16();
    r.top = I16();
    r.left = I16();
    return r;
  }
  // The device-context records' fields (PlayDeviceContextRecord).
  std::uint32_t Mode() { return U16(); }
  // Signed, because a negative level counts back from the newest saved state.
  std::int32_t Level() { return I16(); }
  Point At() { return YX(); }
  Rect Box() { return BottomRightTopLeft(); }
  std::vector<Point> Points(std::size_t count) {
    // A point takes 4 bytes, so a count the record cannot hold is refused before anything is
    // allocated for it.
    if (count * 4 > remaining()) Fail("point count runs past the record");
    std::vector<Point> points(count);
    for (Point& p : points) p = XY();
    return points;
  }
};

// What is known before any drawing: width and height are pixels, origin and extent are logical
// units.
struct Layout {
  std::size_t records_start = 0;
  std::uint16_t object_count = 0;
  int width = 0;
  int height = 0;
  // The logical rectangle that fills the picture.
  Point origin;
  // Keeps its sign, so a negative component mirrors that axis, while width and height hold
  // magnitudes.
  Point extent;
};

// The reader must stand at the start of the ordinary header: at 0, or just past the 22 placeable
// bytes. Taking records_start from the reader's offset then gives 18 or 40 without either caller
// adding it up.
void ReadMetaHeader(ByteReader& reader, Layout& layout) {
  if (reader.remaining() < kHeaderSize) Fail("file is too short for its header");
  const std::uint16_t type = reader.U16();
  const std::uint16_t header_words = reader.U16();
  if ((type != 1 && type != 2) || header_words != kHeaderSize / 2) Fail("bad header");
  reader.Skip(2 + 4);  // version, file size
  layout.object_count = reader.U16();
  reader.Skip(4 + 2);  // largest record, unused
  layout.records_start = reader.offset();
}

// Bounds may run right to left, hence the magnitude; per_inch must not be 0. At 1440 units per
// inch, 2880 units give 2880 * 96 / 1440 = 192 pixels.
int PixelsAt96Dpi(int units, int per_inch) { return static_cast<int>(std::lround(std::abs(units) * 96.0 / per_inch)); }

// Without a placeable header the first window origin and extent records say
// what the drawing covers, one logical unit to the pixel.
void SizeFromWindowRecords(std::span<const std::uint8_t> data, Layout& layout) {
  // Optional, so that a record not met yet differs from one that holds 0, 0.
  std::optional<Point> origin, extent;
  metafile::RecordWalker walker(kFrame, data, layout.records_start);
  // The two records may come in either order. When one of them is absent the walk goes on to the
  // end of the records.
  while (auto record = walker.Next()) {
    if (record->type == kSetWindowOrg && !origin) origin = Params(*record).YX();
    if (record->type == kSetWindowExt && !extent) extent = Params(*record).YX();
    if (origin && extent) break;
  }
  // A missing origin can default to 0, 0, but without an extent there is no size to fall back on.
  if (!extent) Fail("no placeable header and no window extent to size the picture");
  layout.origin = origin.value_or(Point{});
  layout.extent = *extent;
  layout.width = static_cast<int>(std::abs(extent->x));
  layout.height = static_cast<int>(std::abs(extent->y));
}

Layout ReadLayout(std::span<const std::uint8_t> data) {
  ByteReader reader(data, "WMF");
  Layout layout;
  // The size test comes first, so a file of under 4 bytes gets the header error from
  // ReadMetaHeader instead of failing on this read.
  if (data.size() >= 4 && reader.U32() == kPlaceableKey) {
    if (data.size() < kPlaceableSize) Fail("file is too short for its placeable header");
    reader.Skip(2);  // handle
    const int left = reader.I16();
    const int top = reader.I16();
    const int right = reader.I16();
    const int bottom = reader.I16();
    const int per_inch = reader.U16();
    reader.Skip(4 + 2);  // reserved, checksum
    // Checked before PixelsAt96Dpi divides by it.
    if (per_inch == 0) Fail("placeable header gives 0 units per inch");
    layout.origin = {static_cast<double>(left), static_cast<double>(top)};
    layout.extent = {static_cast<double>(right - left), static_cast<double>(bottom - top)};
    layout.width = PixelsAt96Dpi(right - left, per_inch);
    layout.height = PixelsAt96Dpi(bottom - top, per_inch);
    ReadMetaHeader(reader, layout);
  } else {
    // The 4 bytes just tried as a key belong to the ordinary header, so reading starts over.
    reader.Seek(0);
    ReadMetaHeader(reader, layout);
    SizeFromWindowRecords(data, layout);
  }
  return layout;
}

// Holds one pass over the records: a canvas and its object slots. The TextDrawer is only borrowed
// and must outlive the Player.
class Player {
 public:
  Player(const Layout& layout, const metafile::Device& device, metafile::TextDrawer& text)
      : canvas_("WMF", device), objects_("WMF", layout.object_count), text_(text) {
    // As a program shows a metafile in a box: the drawing's logical
    // rectangle stretched over the whole picture.
    canvas_.SetMapMode(metafile::kMapAnisotropic);
    // These calls follow SetMapMode because the canvas ignores extents unless the mode is
    // isotropic or anisotropic. With an extent of 2000 on a device 500 wide, 4 logical units make
    // one pixel.
    canvas_.SetWindowOrg(layout.origin);
    canvas_.SetWindowExt(layout.extent);
    canvas_.SetViewportExt({static_cast<double>(device.width), static_cast<double>(device.height)});
  }

  void Play(const Record& record);
  Picture TakePicture() { return canvas_.TakePicture(); }

 private:
  void CreatePen(Params& p);
  void CreateBrush(Params& p);
  void CreateDibPatternBrush(Params& p);
  void PolyPolygon(Params& p);
  void Blit(const Record& record, Params& p);

  Canvas canvas_;
  metafile::ObjectTable objects_;
  metafile::TextDrawer& text_;
};

// Params consumes the parameters in stored order, so the order of reads in each case below is part
// of the format. A true result from PlayDeviceContextRecord means the record is finished.
void Player::Play(const Record& record) {
  Params p(record);
  if (metafile::PlayDeviceContextRecord<WmfCodes>(canvas_, record.type, p)) return;
  switch (record.type) {
    case kOffsetWindowOrg: canvas_.OffsetWindowOrg(p.YX()); break;
    case kOffsetViewportOrg: canvas_.OffsetViewportOrg(p.YX()); break;
    case kScaleWindowExt:
    case kScaleViewportExt: {
      // Declarators are initialised left to right, which matches the record: y before x, each
      // denominator before its numerator.
      const double y_denom = p.I16(), y_num = p.I16(), x_denom = p.I16(), x_num = p.I16();
      if (record.type == kScaleWindowExt) canvas_.ScaleWindowExt(x_num, x_denom, y_num, y_denom);
      else canvas_.ScaleViewportExt(x_num, x_denom, y_num, y_denom);
      break;
    }
    case kCreatePenIndirect: CreatePen(p); break;
    case kCreateBrushIndirect: CreateBrush(p); break;
    case kDibCreatePatternBrush: CreateDibPatternBrush(p); break;
    // The brush still has to take a slot, or the numbers in later select and delete records would
    // point at the wrong objects.
    case kCreatePatternBrush: {
      // An old device-dependent pattern: a brush that paints nothing.
      objects_.PutInFreeSlot(metafile::BrushObject(metafile::kBrushNull, 0, 0));
      break;
    }
    case kCreateFontIndirect:
      objects_.PutInFreeSlot({Object::Kind::kFont, {}, {}, metafile::ReadWmfFont(p, text_.Pages())});
      break;
    // An empty object holds the slot, for the same reason as the pattern brush above.
    case kCreatePalette:
    case kCreateRegion: objects_.PutInFreeSlot(Object{}); break;
    case kSelectObject:
      // When Find returns null, the current selection stays.
      if (const Object* object = objects_.Find(p.U16())) canvas_.Select(*object);
      break;
    case kDeleteObject: objects_.Remove(p.U16()); break;
    case kRoundRect: {
      // Read in its own statement, since the corner precedes the box in the record and the
      // evaluation order of call arguments is unspecified.
      const Point corner = p.YX();
      canvas_.RoundRect(p.BottomRightTopLeft(), corner);
      break;
    }
    case kPolygon: {
      const auto points = p.Points(p.U16());
      canvas_.Polygon(points);
      break;
    }
    case kPolyline: {
      const auto points = p.Points(p.U16());
      canvas_.Polyline(points);
      break;
    }
    case kPolyPolygon: PolyPolygon(p); break;
    case kPatBlt: {
      const std::uint32_t rop = p.U32();
      const Point size = p.YX();
      const Point at = p.YX();
      canvas_.PatternBlit(metafile::BoxAt(at, size), rop);
      break;
    }
    case kDibBitBlt:
    case kDibStretchBlt:
    case kStretchDib: Blit(record, p); break;
    // The 8 bytes are the escape number (2), its byte count (2) and the 32-bit limit (4). The &&
    // operators also fix the order of the reads.
    case kEscape:
      // Other escapes, and one cut short, are skipped as before.
      if (p.remaining() >= 8 && p.U16() == kEscapeSetMiterLimit && p.U16() >= 4) canvas_.SetMiterLimit(p.I32());
      break;
    case kTextOut: text_.Draw(canvas_, metafile::ReadWmfTextOut(p)); break;
    case kExtTextOut: text_.Draw(canvas_, metafile::ReadWmfExtTextOut(p)); break;
    default: break;  // palettes, regions and the rest draw nothing here
  }
}

void Player::CreatePen(Params& p) {
  const std::uint16_t style = p.U16();
  const double width = p.I16();
  // The width is stored as a point; its second half must be stepped over to reach the colour.
  p.Skip(2);  // the height of the width, unused
  objects_.PutInFreeSlot(metafile::PenObject(style, width, p.U32()));
}

void Player::CreateBrush(Params& p) {
  const std::uint16_t style = p.U16();
  // Kept in a local so that it is read before the last word, which follows it in the record.
  const std::uint32_t color = p.U32();
  objects_.PutInFreeSlot(metafile::BrushObject(style, color, p.U16()));
}

void Player::CreateDibPatternBrush(Params& p) {
  p.Skip(2 + 2);  // style, colour usage
  // Everything after the two leading words is the packed bitmap.
  objects_.PutInFreeSlot(
      metafile::PatternBrushObject(metafile::DecodeEmbeddedDib(canvas_, "WMF", p.Take(p.remaining()))));
}

void Player::PolyPolygon(Params& p) {
  const std::uint16_t count = p.U16();
  if (std::size_t{count} * 2 > p.remaining()) Fail("polygon count runs past the record");
  // All ring sizes come before all points: sizes 3 and 4 are followed by 7 points. The sizes are
  // therefore collected first, and Points then checks each against what is left.
  std::vector<std::uint16_t> sizes(count);
  for (auto& size : sizes) size = p.U16();
  std::vector<Ring> rings;
  for (std::uint16_t size : sizes) rings.push_back(p.Points(size));
  canvas_.PolyPolygon(rings);
}

// The three device-independent bitmap records; without a bitmap (a record of
// its bare size, with one spare word) they paint a pattern operation.
void Player::Blit(const Record& record, Params& p) {
  // A bare record holds the parameter words counted by its high byte plus 3 header words: for
  // 0x0940 that is 9 + 3 = 12. Another size means a bitmap follows.
  const bool has_bitmap = record.size != (record.type >> 8) + 3u;
  const std::uint32_t rop = p.U32();
  if (record.type == kStretchDib) p.Skip(2);  // colour usage
  Rect source;
  if (record.type == kDibBitBlt) {
    source.top = p.I16();
    source.left = p.I16();
  } else {
    const Point size = p.YX();
    source.top = p.I16();
    source.left = p.I16();
    source.right = source.left + size.x;
    source.bottom = source.top + size.y;
  }
  // The spare word sits here, ahead of the destination size.
  if (!has_bitmap) p.Skip(2);
  const Point size = p.YX();
  const Point at = p.YX();
  const Rect dest = metafile::BoxAt(at, size);
  // This record stores no source size, so the source takes the destination's, which is known only
  // now.
  if (record.type == kDibBitBlt) {
    source.right = source.left + size.x;
    source.bottom = source.top + size.y;
  }
  if (!has_bitmap) {
    canvas_.PatternBlit(dest, rop);
    return;
  }
  // All fixed fields have been read by now, so the rest of the record is the bitmap.
  const auto dib = p.Take(p.remaining());
  const Picture bitmap = metafile::DecodeEmbeddedDib(canvas_, "WMF", dib);
  // Only the device-independent call counts rows from the bitmap's bottom.
  if (record.type == kStretchDib) source = metafile::DibSourceFromTop(dib, bitmap.height, source);
  canvas_.StretchBitmap(dest, source, bitmap, rop);
}

}  // namespace

Picture DecodeWmf(std::span<const std::uint8_t> data) {
  // Each Player is built from the device handed to the lambda, not from the layout's width and
  // height, so the drawing scales with that device.
  const Layout layout = ReadLayout(data);
  return metafile::PlayRecords(
      kFrame, data, layout.records_start, metafile::Device{layout.width, layout.height},
      [&](const metafile::Device& device, metafile::TextDrawer& text) { return Player(layout, device, text); });
}

}  // namespace platform
