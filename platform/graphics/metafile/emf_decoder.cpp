/*
 * Turns the bytes of an enhanced metafile into a picture by replaying its drawing records on a
 * canvas. ReadLayout checks the header and works out the picture size and the mapping from
 * reference pixels; PlayRecords then steps through the records as kFrame describes them and works
 * with a Player built for the job. Player wraps each record in a Params reader, offers it to the
 * dispatcher for device-context records, and otherwise decodes it in its own switch. Records
 * depend on earlier ones through two pieces of state, the canvas and the object table: create
 * records fill table slots, and select records pass a slot's object to the canvas. Damaged data
 * ends the decode with an exception.
 */
#include "platform/graphics/metafile/emf_decoder.h"

#include <bit>
#include <cmath>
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

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
// The smallest header accepted. The last field read from each header, the device's millimetre pair
// at byte 80, ends at 80 + 8 = 88.
constexpr std::size_t kHeaderSize = 88;
// The micrometre pair sits at byte 100 and takes 8 bytes, so a header must reach 108 to contain
// it.
constexpr std::size_t kHeaderWithMicrometres = 108;
constexpr std::size_t kRecordHeaderSize = 8;

// The enum sits inside a struct so that the whole set can be passed as the template argument of
// PlayDeviceContextRecord; the using enum below also makes the names usable unqualified. The order
// of the values matters: Poly and PolyPoly do arithmetic and comparisons on them.
struct EmfCodes {
  enum Type : std::uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExt = 9,
    kSetWindowOrg = 10,
    kSetViewportExt = 11,
    kSetViewportOrg = 12,
    kEof = 14,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kOffsetClipRgn = 26,
    kMoveTo = 27,
    kExcludeClipRect = 29,
    kIntersectClipRect = 30,
    kScaleViewportExt = 31,
    kScaleWindowExt = 32,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSetWorldTransform = 35,
    kModifyWorldTransform = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kCreatePalette = 49,
    kLineTo = 54,
    kArcTo = 55,
    kPolyDraw = 56,
    kSetArcDirection = 57,
    kSetMiterLimit = 58,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kSelectClipPath = 67,
    kAbortPath = 68,
    kExtSelectClipRgn = 75,
    kBitBlt = 76,
    kStretchBlt = 77,
    kStretchDiBits = 81,
    kExtCreateFont = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kPolyDraw16 = 92,
    kCreateMonoBrush = 93,
    kCreateDibPatternBrush = 94,
    kExtCreatePen = 95,
    kSmallTextOut = 108,
  };
};
using enum EmfCodes::Type;

// For errors outside Params. Within Params an unqualified Fail means the member inherited from
// ByteReader, the one p.Fail calls, since a member hides this function.
[[noreturn]] void Fail(const std::string& what) { throw PictureError("EMF: " + what); }

// A record's size counts bytes, its own header included.
constexpr metafile::RecordFrame kFrame{"EMF", kRecordHeaderSize, 1, kEof,
                                       [](ByteReader& reader, std::uint32_t& type, std::uint64_t& size) {
                                         // The type comes before the size, and the two reads take
                                         // exactly the 8 header bytes that kFrame states.
                                         type = reader.U32();
                                         size = reader.U32();
                                       }};

// Reads one record's fields in file order, so each call moves the position and callers must keep
// the order of the fields.
class Params : public ByteReader {
 public:
  // The reader covers the whole record, header included, and then steps over the header. That
  // keeps Seek positions equal to offsets from the record's start, which PackedDib relies on.
  explicit Params(const Record& record) : ByteReader(record.bytes, "EMF: record " + std::to_string(record.type)) {
    Skip(kRecordHeaderSize);
  }
  Point PointL() {
    const double x = I32();
    return {x, static_cast<double>(I32())};
  }
  Point PointS() {
    const double x = I16();
    return {x, static_cast<double>(I16())};
  }
  Rect RectL() {
    Rect r;
    r.left = I32();
    r.top = I32();
    r.right = I32();
    r.bottom = I32();
    return r;
  }
  // The device-context records' fields (PlayDeviceContextRecord).
  std::uint32_t Mode() { return U32(); }
  std::int32_t Level() { return I32(); }
  Point At() { return PointL(); }
  Rect Box() { return RectL(); }
  double F32() { return std::bit_cast<float>(U32()); }
  // The file stores both factors of x, then both factors of y, then the offset, so yx is read
  // before xy. Swapping those two would transpose the matrix and turn rotations the other way.
  metafile::Affine Transform() {
    metafile::Affine t;
    t.xx = F32();
    t.yx = F32();
    t.xy = F32();
    t.yy = F32();
    t.dx = F32();
    t.dy = F32();
    return t;
  }
  std::vector<Point> Points(std::size_t count, bool short_points) {
    // Checked before the vector is allocated, so a false count cannot ask for a huge block.
    // Dividing what remains avoids overflow in count * 8: with 20 bytes left, 2 long points or 5
    // short ones fit, and a larger count fails.
    if (count > remaining() / (short_points ? 4 : 8)) Fail("point count runs past the record");
    std::vector<Point> points(count);
    for (Point& p : points) p = short_points ? PointS() : PointL();
    return points;
  }
  // A bitmap given by offsets from the record's start, as one packed DIB.
  std::vector<std::uint8_t> PackedDib(std::uint32_t header_offset, std::uint32_t header_size, std::uint32_t bits_offset,
                                      std::uint32_t bits_size) {
    std::vector<std::uint8_t> dib;
    // Header first, then bits, joined without whatever lay between them in the record. This moves
    // the read position, so callers read their remaining fixed fields before calling.
    for (auto [offset, size] : {std::pair{header_offset, header_size}, std::pair{bits_offset, bits_size}}) {
      // The sum is made in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
      // and pass. The this-> is needed because the loop's own size hides the member.
      if (std::uint64_t{offset} + size > this->size()) Fail("bitmap runs past the record");
      Seek(offset);
      const auto part = Take(size);
      dib.insert(dib.end(), part.begin(), part.end());
    }
    return dib;
  }
};

// The header's rclFrame (0.01 mm) gives the picture size at 96 dpi:
//   width = round((frame.right - frame.left) * 96 / 2540), height alike.
// Records are in the reference device's pixels, of which there are
// szlDevice / szlMillimeters per millimetre (szlMicrometers when the header
// has them); the frame's rectangle in those pixels,
//   frame.left / 100 * pixels_per_mm ... frame.right / 100 * pixels_per_mm,
// is stretched over the picture. With no device reference or an empty frame,
// rclBounds (reference pixels, inclusive) gives both, one pixel to one.
struct Layout {
  // Playback starts here, right after the header, whose stated size may exceed the fixed part.
  std::size_t records_start = 0;
  std::uint16_t handle_count = 0;
  metafile::Device device;
};

// Positions are absolute byte offsets in the file: bounds at 8, frame at 24, signature at 40,
// handle count at 56, device size in pixels at 72 and in millimetres at 80, micrometres at 100.
Layout ReadLayout(std::span<const std::uint8_t> data) {
  ByteReader reader(data, "EMF");
  if (data.size() < kHeaderSize) Fail("file is too short for its header");
  const std::uint32_t type = reader.U32();
  const std::uint32_t header_size = reader.U32();
  // From byte 8 past the bounds and the frame to the signature at byte 40; both are read later,
  // once the header has been accepted.
  reader.Skip(32);
  // The signature is read only if the type matches, so the position afterwards varies; the Seek
  // that follows makes that harmless. Limiting header_size to the file's size also guarantees that
  // the micrometre read at byte 100 stays inside the data.
  if (type != kHeader || reader.U32() != kSignature || header_size < kHeaderSize || header_size > data.size()) {
    Fail("bad header");
  }
  reader.Seek(8);
  // Held in 64 bits because the difference of two extreme 32-bit edges does not fit in 32.
  const std::int64_t bounds[4] = {reader.I32(), reader.I32(), reader.I32(), reader.I32()};
  const std::int64_t frame[4] = {reader.I32(), reader.I32(), reader.I32(), reader.I32()};
  Layout layout;
  layout.records_start = header_size;
  reader.Seek(56);
  layout.handle_count = reader.U16();
  reader.Seek(72);
  const double device_x = reader.I32(), device_y = reader.I32();
  double mm_x = reader.I32(), mm_y = reader.I32();
  if (header_size >= kHeaderWithMicrometres) {
    reader.Seek(100);
    const double um_x = reader.U32(), um_y = reader.U32();
    // Replaces the whole-millimetre size only when both values are present, so the two axes come
    // from the same source.
    if (um_x > 0 && um_y > 0) mm_x = um_x / 1000, mm_y = um_y / 1000;
  }
  metafile::Device& d = layout.device;
  const std::int64_t frame_w = frame[2] - frame[0];
  const std::int64_t frame_h = frame[3] - frame[1];
  // Every divisor below comes from these values, so each one must be positive; a single bad value
  // sends the whole layout to the bounds instead.
  if (device_x > 0 && device_y > 0 && mm_x > 0 && mm_y > 0 && frame_w > 0 && frame_h > 0) {
    // A frame 2540 units wide is 25.4 mm, which gives 96 pixels.
    d.width = std::llround(frame_w * 96.0 / 2540);
    d.height = std::llround(frame_h * 96.0 / 2540);
    d.pixels_per_mm_x = device_x / mm_x;
    d.pixels_per_mm_y = device_y / mm_y;
    // Uses the rounded width, so the frame fills the picture exactly. With 4 reference pixels per
    // mm, a 25.4 mm frame is 101.6 pixels wide, and 96 / 101.6 gives a scale of about 0.945.
    d.scale_x = d.width / (frame_w / 100.0 * d.pixels_per_mm_x);
    d.scale_y = d.height / (frame_h / 100.0 * d.pixels_per_mm_y);
    // Moves the frame's left edge to picture column 0. Continuing the numbers above, a left edge
    // of 254 is 2.54 mm or 10.16 reference pixels, so the offset is -9.6 picture pixels.
    d.offset_x = -frame[0] / 100.0 * d.pixels_per_mm_x * d.scale_x;
    d.offset_y = -frame[1] / 100.0 * d.pixels_per_mm_y * d.scale_y;
  } else {
    // The edges are inclusive, so bounds from 0 to 99 make 100 pixels. Scale and density are not
    // assigned on this path and keep the defaults of Device.
    d.width = bounds[2] - bounds[0] + 1;
    d.height = bounds[3] - bounds[1] + 1;
    d.offset_x = -static_cast<double>(bounds[0]);
    d.offset_y = -static_cast<double>(bounds[1]);
  }
  return layout;
}

// Replays records in file order on its own canvas and object table.
class Player {
 public:
  // Only the handle count is taken from layout; size and mapping come from the device argument.
  // The text drawer is kept by reference and has to outlive the player.
  Player(const Layout& layout, const metafile::Device& device, metafile::TextDrawer& text)
      : canvas_("EMF", device), objects_("EMF", layout.handle_count), text_(text) {}

  void Play(const Record& record);
  Picture TakePicture() { return canvas_.TakePicture(); }

 private:
  void Poly(std::uint32_t type, Params& p);
  void PolyPoly(std::uint32_t type, Params& p);
  void PolyDraw(std::uint32_t type, Params& p);
  void ArcTo(Params& p);
  void SetMiterLimit(Params& p);
  void ExtSelectClipRgn(Params& p);
  void SelectObject(std::uint32_t index);
  void CreatePen(Params& p);
  void ExtCreatePen(Params& p);
  void CreateBrush(Params& p);
  void CreatePatternBrush(Params& p);
  void BitBlt(std::uint32_t type, Params& p);
  void StretchDiBits(Params& p);

  Canvas canvas_;
  metafile::ObjectTable objects_;
  metafile::TextDrawer& text_;
};

// Each record gets a fresh Params, so fields left unread or a position moved by Seek never affect
// the next record.
void Player::Play(const Record& record) {
  Params p(record);
  // Takes the first look at the record and reports whether it dealt with it. When it returns
  // false, p must still stand at the first field, because the handlers below read from there.
  if (metafile::PlayDeviceContextRecord<EmfCodes>(canvas_, record.type, p)) return;
  switch (record.type) {
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    case kPolylineTo:
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16: Poly(record.type, p); break;
    case kPolyPolyline:
    case kPolyPolygon:
    case kPolyPolyline16:
    case kPolyPolygon16: PolyPoly(record.type, p); break;
    case kScaleViewportExt:
    case kScaleWindowExt: {
      const double x_num = p.I32(), x_denom = p.I32(), y_num = p.I32(), y_denom = p.I32();
      if (record.type == kScaleWindowExt) canvas_.ScaleWindowExt(x_num, x_denom, y_num, y_denom);
      else canvas_.ScaleViewportExt(x_num, x_denom, y_num, y_denom);
      break;
    }
    case kExcludeClipRect: canvas_.ExcludeClipRect(p.RectL()); break;
    case kOffsetClipRgn: canvas_.OffsetClip(p.PointL()); break;
    case kExtSelectClipRgn: ExtSelectClipRgn(p); break;
    case kSelectClipPath: canvas_.SelectClipPath(p.U32()); break;
    case kSetWorldTransform: canvas_.SetWorldTransform(p.Transform()); break;
    case kModifyWorldTransform: {
      // Read into a local first: C++ does not fix the order in which arguments are evaluated, and
      // the mode follows the matrix in the record. The font, rounded rectangle and arc records are
      // read in steps for the same reason.
      const metafile::Affine transform = p.Transform();
      canvas_.ModifyWorldTransform(transform, p.U32());
      break;
    }
    case kSetMiterLimit: SetMiterLimit(p); break;
    case kSetArcDirection: canvas_.SetArcDirection(p.U32()); break;
    case kBeginPath: canvas_.BeginPath(); break;
    case kEndPath: canvas_.EndPath(); break;
    case kAbortPath: canvas_.AbortPath(); break;
    case kCloseFigure: canvas_.CloseFigure(); break;
    case kFillPath: canvas_.FillPath(); break;
    case kStrokePath: canvas_.StrokePath(); break;
    case kStrokeAndFillPath: canvas_.StrokeAndFillPath(); break;
    case kArcTo: ArcTo(p); break;
    case kPolyDraw:
    case kPolyDraw16: PolyDraw(record.type, p); break;
    case kSelectObject: SelectObject(p.U32()); break;
    case kDeleteObject: {
      const std::uint32_t index = p.U32();
      // Stock objects are not kept in the table, so there is no slot to clear for them.
      if (!metafile::StockObject(index)) objects_.Remove(index);
      break;
    }
    case kCreatePen: CreatePen(p); break;
    case kExtCreatePen: ExtCreatePen(p); break;
    case kCreateBrushIndirect: CreateBrush(p); break;
    case kCreateMonoBrush:
    case kCreateDibPatternBrush: CreatePatternBrush(p); break;
    // The palette's entries are not read; an empty object takes the slot so that the index is
    // still accounted for.
    case kCreatePalette: objects_.Put(p.U32(), Object{}); break;
    case kExtCreateFont: {
      const std::uint32_t index = p.U32();
      objects_.Put(index, {Object::Kind::kFont, {}, {}, metafile::ReadEmfFont(p)});
      break;
    }
    case kRoundRect: {
      const Rect rect = p.RectL();
      canvas_.RoundRect(rect, p.PointL());
      break;
    }
    case kBitBlt:
    case kStretchBlt: BitBlt(record.type, p); break;
    case kStretchDiBits: StretchDiBits(p); break;
    case kExtTextOutA:
    case kExtTextOutW: text_.Draw(canvas_, metafile::ReadEmfExtTextOut(p, record.type == kExtTextOutW)); break;
    case kSmallTextOut: text_.Draw(canvas_, metafile::ReadEmfSmallTextOut(p)); break;
    default: break;  // the rest draw nothing here
  }
}

// Handles ten record types: five shapes, each with 32-bit or 16-bit points.
void Player::Poly(std::uint32_t type, Params& p) {
  const bool short_points = type >= kPolyBezier16;
  p.Skip(16);  // bounds
  const auto points = p.Points(p.U32(), short_points);
  // Both groups list the shapes in the same order, so a short type maps to its long twin by a
  // shift: kPolyline16 gives 87 - 85 + 2 = 4, which is kPolyline. The default case is therefore
  // kPolylineTo.
  switch (short_points ? type - kPolyBezier16 + kPolyBezier : type) {
    case kPolyBezier: canvas_.PolyBezier(points); break;
    case kPolygon: canvas_.Polygon(points); break;
    case kPolyline: canvas_.Polyline(points); break;
    case kPolyBezierTo: canvas_.PolyBezierTo(points); break;
    default: canvas_.PolylineTo(points); break;
  }
}

// The record holds all the sizes first and then the points of all the shapes in one run, which is
// why there are two loops.
void Player::PolyPoly(std::uint32_t type, Params& p) {
  const bool short_points = type >= kPolyPolyline16;
  p.Skip(16);  // bounds
  const std::uint32_t count = p.U32();
  const std::uint32_t total = p.U32();
  // Each size takes 4 bytes, so this bounds the allocation below by the record's own length.
  if (count > p.remaining() / 4) Fail("polygon count runs past the record");
  std::vector<std::uint32_t> sizes(count);
  std::uint64_t sum = 0;
  // Stores the size and adds it in one expression. The 64-bit sum cannot wrap, whereas in 32 bits
  // sizes 0xFFFFFFFF and 5 would add up to 4 and could match a small total.
  for (auto& size : sizes) sum += size = p.U32();
  if (sum != total) Fail("polygon sizes do not add up to the point count");
  std::vector<Ring> rings;
  // Points checks every size again against the bytes still left, so a total that agrees with the
  // sizes but not with the data fails here.
  for (std::uint32_t size : sizes) rings.push_back(p.Points(size, short_points));
  if (type == kPolyPolygon || type == kPolyPolygon16) canvas_.PolyPolygon(rings);
  else canvas_.PolyPolyline(rings);
}

void Player::PolyDraw(std::uint32_t type, Params& p) {
  p.Skip(16);  // bounds
  const std::uint32_t count = p.U32();
  const auto points = p.Points(count, type == kPolyDraw16);
  // One kind byte per point follows the points, in both the long and the short form.
  if (count > p.remaining()) p.Fail("point kinds run past the record");
  const auto kinds = p.Take(count);
  canvas_.PolyDraw(points, kinds);
}

void Player::ArcTo(Params& p) {
  const Rect box = p.RectL();
  const Point start = p.PointL();
  canvas_.ArcTo(box, start, p.PointL());
}

// Written as a whole number by some producers and as a float by others; a
// float's bits read as a number are far larger than any sensible limit.
void Player::SetMiterLimit(Params& p) {
  // The whole number 10 is below 0x10000 and is used directly; the float 10.0 arrives as
  // 0x41200000, is above it, and is reinterpreted to give 10 as well.
  const std::uint32_t value = p.U32();
  canvas_.SetMiterLimit(value < 0x10000 ? value : std::bit_cast<float>(value));
}

// A region as rectangles in device units after a 32-byte header; without
// one, the copy mode means no clipping.
void Player::ExtSelectClipRgn(Params& p) {
  const std::uint32_t region_size = p.U32();
  const std::uint32_t mode = p.U32();
  constexpr std::uint32_t kRegionCopy = 5;
  constexpr std::uint32_t kRegionHeaderSize = 32;
  // Too small to hold a region. Modes other than copy then leave the clip as it was.
  if (region_size < kRegionHeaderSize) {
    if (mode == kRegionCopy) canvas_.ResetClip();
    return;
  }
  p.Skip(8);  // header size, kind
  const std::uint32_t count = p.U32();
  // Completes the 32-byte header: 8 bytes skipped, 4 for the count, and these 20.
  p.Skip(4 + 16);  // size of the rectangles, bounds
  if (count > p.remaining() / 16) p.Fail("region rectangles run past the record");
  std::vector<Rect> rects(count);
  for (Rect& r : rects) r = p.RectL();
  // A count of zero reaches the canvas as an empty list together with its mode; it is not treated
  // like a missing region.
  canvas_.SelectClipRegion(rects, mode);
}

// Stock indices are tried before the table. An index found in neither leaves the current selection
// unchanged.
void Player::SelectObject(std::uint32_t index) {
  if (const auto stock = metafile::StockObject(index)) {
    canvas_.Select(*stock);
  } else if (const Object* object = objects_.Find(index)) {
    canvas_.Select(*object);
  }
}

void Player::CreatePen(Params& p) {
  const std::uint32_t index = p.U32();
  const std::uint32_t style = p.U32();
  const double width = p.I32();
  p.Skip(4);  // unused height of the width
  objects_.Put(index, metafile::PenObject(style, width, p.U32()));
}

// The dash list follows the fixed fields and is read only for the user-defined style.
void Player::ExtCreatePen(Params& p) {
  const std::uint32_t index = p.U32();
  p.Skip(16);  // a pattern bitmap's offsets and sizes
  Object object;
  object.kind = Object::Kind::kPen;
  object.pen.style = p.U32();
  const std::uint32_t width = p.U32();
  const std::uint32_t brush_style = p.U32();
  object.pen.color = p.U32();
  // A cosmetic pen is one pixel wide whatever it says.
  object.pen.width = (object.pen.style & metafile::kPenGeometric) ? width : 0;
  // Replaces the whole style, flags included, so the dash test below sees the null pen and not the
  // style in the record. The width was already chosen from the original flags.
  if (brush_style == metafile::kBrushNull) object.pen.style = metafile::kPenNull;
  if ((object.pen.style & metafile::kPenStyleMask) == metafile::kPenUserStyle) {
    p.Skip(4);  // hatch
    const std::uint32_t count = p.U32();
    if (count > p.remaining() / 4) p.Fail("dash count runs past the record");
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t length = p.U32();
      // Every entry is read, but only the first kMaxPenDashes are kept, which limits what a long
      // list can store in the pen.
      if (i < metafile::kMaxPenDashes) object.pen.dashes.push_back(length);
    }
  }
  objects_.Put(index, std::move(object));
}

void Player::CreateBrush(Params& p) {
  const std::uint32_t index = p.U32();
  const std::uint32_t style = p.U32();
  const std::uint32_t color = p.U32();
  objects_.Put(index, metafile::BrushObject(style, color, p.U32()));
}

// Serves both the monochrome and the DIB brush records. The bitmap is decoded here and not on
// selection, so its pixels count against the canvas's budget even if the brush is never used.
void Player::CreatePatternBrush(Params& p) {
  const std::uint32_t index = p.U32();
  p.Skip(4);  // colour usage
  const std::uint32_t bmi_offset = p.U32(), bmi_size = p.U32(), bits_offset = p.U32(), bits_size = p.U32();
  objects_.Put(index, metafile::PatternBrushObject(metafile::DecodeEmbeddedDib(
                          canvas_, "EMF", p.PackedDib(bmi_offset, bmi_size, bits_offset, bits_size))));
}

// Bit-block transfers from a bitmap, its rows counted from the top; without
// a bitmap, a pattern operation.
void Player::BitBlt(std::uint32_t type, Params& p) {
  p.Skip(16);  // bounds
  const Point at = p.PointL();
  const Point size = p.PointL();
  const std::uint32_t rop = p.U32();
  const Point source_at = p.PointL();
  p.Skip(24 + 4);  // source transform, background colour
  const std::uint32_t usage = p.U32();
  const std::uint32_t bmi_offset = p.U32(), bmi_size = p.U32(), bits_offset = p.U32(), bits_size = p.U32();
  // Only the stretching record carries a source size, after the bitmap offsets; a plain transfer
  // copies at the destination's size.
  const Point source_size = type == kStretchBlt ? p.PointL() : size;
  const Rect dest = metafile::BoxAt(at, size);
  // Tested before the colour usage, which has no meaning without a bitmap.
  if (bmi_size == 0) {
    canvas_.PatternBlit(dest, rop);
    return;
  }
  constexpr std::uint32_t kPaletteIndices = 1;
  // The colour table would hold indices into a palette, and palettes are not kept (kCreatePalette
  // stores an empty object), so there are no colours to draw with and the record is passed over.
  if (usage == kPaletteIndices) return;
  const Picture bitmap =
      metafile::DecodeEmbeddedDib(canvas_, "EMF", p.PackedDib(bmi_offset, bmi_size, bits_offset, bits_size));
  canvas_.StretchBitmap(dest, metafile::BoxAt(source_at, source_size), bitmap, rop);
}

// The field order differs from BitBlt: the source rectangle precedes the offsets, usage and raster
// operation follow them, and the destination size comes last.
void Player::StretchDiBits(Params& p) {
  p.Skip(16);  // bounds
  const Point at = p.PointL();
  const Point source_at = p.PointL();
  const Point source_size = p.PointL();
  const std::uint32_t bmi_offset = p.U32(), bmi_size = p.U32(), bits_offset = p.U32(), bits_size = p.U32();
  const std::uint32_t usage = p.U32();
  const std::uint32_t rop = p.U32();
  const Point size = p.PointL();
  const Rect dest = metafile::BoxAt(at, size);
  if (bmi_size == 0) {
    canvas_.PatternBlit(dest, rop);
    return;
  }
  constexpr std::uint32_t kPaletteIndices = 1;
  if (usage == kPaletteIndices) return;
  // Kept in a variable because it is needed twice: for decoding, and for finding out in which
  // direction its rows are stored.
  const std::vector<std::uint8_t> dib = p.PackedDib(bmi_offset, bmi_size, bits_offset, bits_size);
  const Picture bitmap = metafile::DecodeEmbeddedDib(canvas_, "EMF", dib);
  const Rect source = metafile::BoxAt(source_at, source_size);
  // For a bottom-up bitmap 100 rows high, a source starting at row 10 and 20 rows high covers rows
  // 70 to 90 counted from the top.
  canvas_.StretchBitmap(dest, metafile::DibSourceFromTop(dib, bitmap.height, source), bitmap, rop);
}

}  // namespace

Picture DecodeEmf(std::span<const std::uint8_t> data) {
  const Layout layout = ReadLayout(data);
  // The lambda builds the player from the device and text drawer that PlayRecords hands it. It
  // captures layout by reference, which is valid because layout lives until this call returns.
  return metafile::PlayRecords(
      kFrame, data, layout.records_start, layout.device,
      [&](const metafile::Device& device, metafile::TextDrawer& text) { return Player(layout, device, text); });
}

}  // namespace platform
