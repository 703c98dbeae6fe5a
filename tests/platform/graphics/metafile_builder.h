#pragma once
// Builds small WMF and EMF files byte by byte for the metafile tests.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace metafile_test {

using Bytes = std::vector<std::uint8_t>;

// COLORREF as the files store it: 0x00BBGGRR.
constexpr std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return r | (g << 8) | (static_cast<std::uint32_t>(b) << 16);
}
// The picture's pixel for the same colour: 0xAARRGGBB, opaque.
constexpr std::uint32_t Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (g << 8) | b;
}

struct Pt {
  int x;
  int y;
};

// A logical font as both formats store it.
struct FontSpec {
  int height = -20;  // negative: character height; positive: cell height
  int width = 0;
  int escapement = 0;  // tenths of a degree
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  int charset = 0;  // 0 ANSI (Windows-1252), 204 Russian (Windows-1251)
  int pitch_and_family = 0;
  std::string face = "Arial";  // bytes (WMF) or, widened byte by byte, UTF-16 (EMF)
};

// Text alignment and text option bits.
constexpr int kAlignUpdate = 1, kAlignRight = 2, kAlignCentre = 6, kAlignBottom = 8, kAlignBaseline = 24;
constexpr int kTextOpaque = 2, kTextClipped = 4;

class Writer {
 public:
  Writer& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Writer& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  Writer& I16(int v) { return U16(static_cast<std::uint16_t>(v)); }
  Writer& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Writer& I32(int v) { return U32(static_cast<std::uint32_t>(v)); }
  Writer& F32(float v) { return U32(std::bit_cast<std::uint32_t>(v)); }
  Writer& Append(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  Bytes bytes;
};

// A packed bottom-up 24-bit DIB; `rows_from_top` lists each row's colours
// (0xRRGGBB), all rows as wide.
inline Bytes Dib24(const std::vector<std::vector<std::uint32_t>>& rows_from_top, bool top_down = false) {
  const int width = static_cast<int>(rows_from_top.front().size());
  const int height = static_cast<int>(rows_from_top.size());
  Writer w;
  w.U32(40);                           // header size
  w.I32(width);                        // width
  w.I32(top_down ? -height : height);  // height, negative for rows from the top
  w.U16(1);                            // planes
  w.U16(24);                           // bits per pixel
  w.U32(0);                            // no compression
  w.U32(0);                            // image size (may be 0 when uncompressed)
  w.I32(0).I32(0);                     // pixels per metre
  w.U32(0).U32(0);                     // colours used, important
  for (int i = 0; i < height; ++i) {
    const auto& row = rows_from_top[top_down ? i : height - 1 - i];
    for (std::uint32_t c : row) w.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8(c >> 16);  // blue, green, red
    for (int pad = width * 3; pad % 4 != 0; ++pad) w.U8(0);                      // rows end on 4 bytes
  }
  return w.bytes;
}

// ---- 16-bit metafiles ----

struct Placeable {
  int left, top, right, bottom;
  int units_per_inch;
};

class WmfBuilder {
 public:
  // A record: size in 16-bit words, function number, then the parameters.
  WmfBuilder& Record(std::uint16_t function, const Bytes& params) {
    records_.U32(static_cast<std::uint32_t>(3 + params.size() / 2));  // size in words
    records_.U16(function);                                           // function
    records_.Append(params);
    return *this;
  }
  // Most parameters are 16-bit words, in the order the file stores them.
  WmfBuilder& Words(std::uint16_t function, std::initializer_list<int> words) {
    Writer w;
    for (int v : words) w.I16(v);
    return Record(function, w.bytes);
  }

  // Points are stored y first; rectangles bottom, right, top, left.
  WmfBuilder& SetMapMode(int mode) { return Words(0x0103, {mode}); }
  WmfBuilder& SetWindowOrg(int x, int y) { return Words(0x020B, {y, x}); }
  WmfBuilder& SetWindowExt(int x, int y) { return Words(0x020C, {y, x}); }
  WmfBuilder& SetViewportOrg(int x, int y) { return Words(0x020D, {y, x}); }
  WmfBuilder& SetViewportExt(int x, int y) { return Words(0x020E, {y, x}); }
  WmfBuilder& SetPolyFillMode(int mode) { return Words(0x0106, {mode}); }
  WmfBuilder& SetBkMode(int mode) { return Words(0x0102, {mode}); }
  WmfBuilder& SetBkColor(std::uint32_t color) { return Record(0x0201, Writer().U32(color).bytes); }
  WmfBuilder& SaveDc() { return Words(0x001E, {}); }
  WmfBuilder& RestoreDc(int which) { return Words(0x0127, {which}); }
  WmfBuilder& IntersectClipRect(int l, int t, int r, int b) { return Words(0x0416, {b, r, t, l}); }
  WmfBuilder& CreatePen(int style, int width, std::uint32_t color) {
    return Record(0x02FA, Writer()
                              .U16(style)  // style
                              .I16(width)  // width
                              .I16(0)      // (unused height)
                              .U32(color)  // colour
                              .bytes);
  }
  WmfBuilder& CreateBrush(int style, std::uint32_t color, int hatch = 0) {
    return Record(0x02FC, Writer()
                              .U16(style)  // style
                              .U32(color)  // colour
                              .U16(hatch)  // hatch kind
                              .bytes);
  }
  WmfBuilder& CreateDibPatternBrush(const Bytes& dib) {
    return Record(0x0142, Writer()
                              .U16(5)       // style: DIB pattern
                              .U16(0)       // colour usage: RGB table
                              .Append(dib)  // packed DIB
                              .bytes);
  }
  WmfBuilder& CreateFont() { return Record(0x02FB, Bytes(18 + 32, 0)); }  // a font: takes a slot
  WmfBuilder& CreateFont(const FontSpec& f) {
    Writer w;
    w.I16(f.height).I16(f.width).I16(f.escapement).I16(f.escapement);  // height, width, escapement, orientation
    w.I16(f.weight);                                                   // weight
    w.U8(f.italic).U8(f.underline).U8(f.strike_out).U8(f.charset);     // italic, underline, strike-out, charset
    w.U8(0).U8(0).U8(0).U8(f.pitch_and_family);                        // precisions, quality, pitch and family
    for (std::size_t i = 0; i < 32; ++i) w.U8(i < f.face.size() ? f.face[i] : 0);  // face name, zero-padded
    return Record(0x02FB, w.bytes);
  }
  WmfBuilder& SetTextColor(std::uint32_t color) { return Record(0x0209, Writer().U32(color).bytes); }
  WmfBuilder& SetTextAlign(int align) { return Words(0x012E, {align}); }
  WmfBuilder& TextOut(int x, int y, const std::string& text) {
    Writer w;
    w.U16(static_cast<std::uint16_t>(text.size()));  // length in bytes
    for (char c : text) w.U8(c);                     // the text...
    if (text.size() % 2) w.U8(0);                    // ...padded to a word
    w.I16(y).I16(x);                                 // reference point, y first
    return Record(0x0521, w.bytes);
  }
  // The rectangle is written when the options ask for it; `advances`, when
  // given, hold one value per byte.
  WmfBuilder& ExtTextOut(int x, int y, const std::string& text, int options = 0, std::vector<int> rect = {},
                         const std::vector<int>& advances = {}) {
    Writer w;
    w.I16(y).I16(x);                                 // reference point, y first
    w.U16(static_cast<std::uint16_t>(text.size()));  // length in bytes
    w.U16(options);                                  // options
    for (int v : rect) w.I16(v);                     // left, top, right, bottom
    for (char c : text) w.U8(c);                     // the text...
    if (text.size() % 2) w.U8(0);                    // ...padded to a word
    for (int a : advances) w.I16(a);                 // advances
    return Record(0x0A32, w.bytes);
  }
  WmfBuilder& Select(int index) { return Words(0x012D, {index}); }
  WmfBuilder& Delete(int index) { return Words(0x01F0, {index}); }
  WmfBuilder& MoveTo(int x, int y) { return Words(0x0214, {y, x}); }
  WmfBuilder& LineTo(int x, int y) { return Words(0x0213, {y, x}); }
  WmfBuilder& Rectangle(int l, int t, int r, int b) { return Words(0x041B, {b, r, t, l}); }
  WmfBuilder& Ellipse(int l, int t, int r, int b) { return Words(0x0418, {b, r, t, l}); }
  WmfBuilder& RoundRect(int l, int t, int r, int b, int w, int h) { return Words(0x061C, {h, w, b, r, t, l}); }
  WmfBuilder& Polygon(const std::vector<Pt>& points) { return PointsRecord(0x0324, points); }
  WmfBuilder& Polyline(const std::vector<Pt>& points) { return PointsRecord(0x0325, points); }
  WmfBuilder& PolyPolygon(const std::vector<std::vector<Pt>>& rings) {
    Writer w;
    w.U16(static_cast<std::uint16_t>(rings.size()));                                // polygon count
    for (const auto& ring : rings) w.U16(static_cast<std::uint16_t>(ring.size()));  // points in each
    for (const auto& ring : rings)
      for (Pt p : ring) w.I16(p.x).I16(p.y);  // all points, x then y
    return Record(0x0538, w.bytes);
  }
  // Stretches the DIB's source rectangle (DIB coordinates) over the
  // destination.
  WmfBuilder& StretchDib(Pt dest, Pt dest_size, Pt source, Pt source_size, const Bytes& dib,
                         std::uint32_t rop = 0x00CC0020) {
    Writer w;
    w.U32(rop);                               // raster operation
    w.U16(0);                                 // colour usage: RGB table
    w.I16(source_size.y).I16(source_size.x);  // source height, width
    w.I16(source.y).I16(source.x);            // source y, x
    w.I16(dest_size.y).I16(dest_size.x);      // destination height, width
    w.I16(dest.y).I16(dest.x);                // destination y, x
    w.Append(dib);                            // packed DIB
    return Record(0x0F43, w.bytes);
  }
  WmfBuilder& DibStretchBlt(Pt dest, Pt dest_size, Pt source, Pt source_size, const Bytes& dib) {
    Writer w;
    w.U32(0x00CC0020);                        // source copy
    w.I16(source_size.y).I16(source_size.x);  // source height, width
    w.I16(source.y).I16(source.x);            // source y, x (from the top)
    w.I16(dest_size.y).I16(dest_size.x);      // destination height, width
    w.I16(dest.y).I16(dest.x);                // destination y, x
    w.Append(dib);
    return Record(0x0B41, w.bytes);
  }
  // The unstretched transfer: one size for both.
  WmfBuilder& DibBitBlt(Pt dest, Pt size, Pt source, const Bytes& dib) {
    Writer w;
    w.U32(0x00CC0020);              // source copy
    w.I16(source.y).I16(source.x);  // source y, x (from the top)
    w.I16(size.y).I16(size.x);      // height, width
    w.I16(dest.y).I16(dest.x);      // destination y, x
    w.Append(dib);
    return Record(0x0940, w.bytes);
  }
  WmfBuilder& Raw(const Bytes& bytes) {
    records_.Append(bytes);
    return *this;
  }

  Bytes Build(std::optional<Placeable> placeable, int object_count = 8, bool end_record = true) const {
    Writer w;
    if (placeable) {
      const Placeable& p = *placeable;
      Writer key;
      key.U32(0x9AC6CDD7)  // key
          .U16(0)          // handle
          .I16(p.left)
          .I16(p.top)
          .I16(p.right)
          .I16(p.bottom)          // bounding box
          .U16(p.units_per_inch)  // units per inch
          .U32(0);                // reserved
      std::uint16_t checksum = 0;
      for (std::size_t i = 0; i < key.bytes.size(); i += 2) checksum ^= key.bytes[i] | (key.bytes[i + 1] << 8);
      key.U16(checksum);  // checksum of the words above
      w.Append(key.bytes);
    }
    Bytes records = records_.bytes;
    if (end_record) records.insert(records.end(), {3, 0, 0, 0, 0, 0});  // end of file record
    w.U16(1)                                                            // in memory
        .U16(9)                                                         // header size in words
        .U16(0x0300)                                                    // version
        .U32(static_cast<std::uint32_t>(9 + records.size() / 2))        // file size in words
        .U16(object_count)                                              // object slots
        .U32(64)                                                        // largest record in words
        .U16(0);                                                        // unused
    w.Append(records);
    return w.bytes;
  }

 private:
  WmfBuilder& PointsRecord(std::uint16_t function, const std::vector<Pt>& points) {
    Writer w;
    w.U16(static_cast<std::uint16_t>(points.size()));  // point count
    for (Pt p : points) w.I16(p.x).I16(p.y);           // x, y
    return Record(function, w.bytes);
  }
  Writer records_;
};

// ---- Enhanced metafiles ----

struct EmfHeader {
  int bounds[4] = {0, 0, 23, 23};   // reference pixels, inclusive
  int frame[4] = {0, 0, 635, 635};  // 0.01 mm: 24 pixels at 96 dpi
  int device[2] = {960, 960};       // reference device in pixels...
  int millimetres[2] = {254, 254};  // ...and millimetres: 96 dpi
  int handles = 8;
};

class EmfBuilder {
 public:
  // A record: type, size in bytes, then the parameters.
  EmfBuilder& Record(std::uint32_t type, const Bytes& params) {
    records_.U32(type);                                           // type
    records_.U32(static_cast<std::uint32_t>(8 + params.size()));  // size
    records_.Append(params);
    return *this;
  }
  EmfBuilder& Ints(std::uint32_t type, std::initializer_list<int> values) {
    Writer w;
    for (int v : values) w.I32(v);
    return Record(type, w.bytes);
  }

  EmfBuilder& SetMapMode(int mode) { return Ints(17, {mode}); }
  EmfBuilder& SetWindowExt(int x, int y) { return Ints(9, {x, y}); }
  EmfBuilder& SetWindowOrg(int x, int y) { return Ints(10, {x, y}); }
  EmfBuilder& SetViewportExt(int x, int y) { return Ints(11, {x, y}); }
  EmfBuilder& SetViewportOrg(int x, int y) { return Ints(12, {x, y}); }
  EmfBuilder& SetPolyFillMode(int mode) { return Ints(19, {mode}); }
  EmfBuilder& SetBkMode(int mode) { return Ints(18, {mode}); }
  EmfBuilder& SaveDc() { return Ints(33, {}); }
  EmfBuilder& RestoreDc(int which) { return Ints(34, {which}); }
  EmfBuilder& IntersectClipRect(int l, int t, int r, int b) { return Ints(30, {l, t, r, b}); }
  EmfBuilder& ExcludeClipRect(int l, int t, int r, int b) { return Ints(29, {l, t, r, b}); }
  EmfBuilder& OffsetClipRgn(int x, int y) { return Ints(26, {x, y}); }
  // A region of rectangles (device units) combined with the clipping by
  // `mode` (1 and, 2 or, 3 xor, 4 difference, 5 copy); no rectangles and
  // copy: no clipping.
  EmfBuilder& ExtSelectClipRgn(int mode, const std::vector<std::vector<int>>& rects) {
    Writer w;
    const std::uint32_t rects_size = static_cast<std::uint32_t>(16 * rects.size());
    w.U32(rects.empty() ? 0 : 32 + rects_size);  // region data size
    w.U32(mode);                                 // mode
    if (!rects.empty()) {
      w.U32(32).U32(1);                                 // header size, rectangles
      w.U32(static_cast<std::uint32_t>(rects.size()));  // count
      w.U32(rects_size);                                // their size
      w.I32(0).I32(0).I32(0).I32(0);                    // bounds (not read)
      for (const auto& r : rects) w.I32(r[0]).I32(r[1]).I32(r[2]).I32(r[3]);
    }
    return Record(75, w.bytes);
  }
  EmfBuilder& SetMiterLimit(int limit) { return Ints(58, {limit}); }
  EmfBuilder& SetArcDirection(int direction) { return Ints(57, {direction}); }
  // x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
  EmfBuilder& SetWorldTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
    return Record(35, Writer().F32(m11).F32(m12).F32(m21).F32(m22).F32(dx).F32(dy).bytes);
  }
  // Mode 1 identity, 2 the new transform first, 3 the new one after, 4 set.
  EmfBuilder& ModifyWorldTransform(float m11, float m12, float m21, float m22, float dx, float dy, int mode) {
    return Record(36, Writer().F32(m11).F32(m12).F32(m21).F32(m22).F32(dx).F32(dy).U32(mode).bytes);
  }
  EmfBuilder& BeginPath() { return Ints(59, {}); }
  EmfBuilder& EndPath() { return Ints(60, {}); }
  EmfBuilder& CloseFigure() { return Ints(61, {}); }
  EmfBuilder& FillPath() { return Ints(62, {0, 0, -1, -1}); }  // bounds (not read)
  EmfBuilder& StrokeAndFillPath() { return Ints(63, {0, 0, -1, -1}); }
  EmfBuilder& StrokePath() { return Ints(64, {0, 0, -1, -1}); }
  EmfBuilder& SelectClipPath(int mode) { return Ints(67, {mode}); }
  EmfBuilder& AbortPath() { return Ints(68, {}); }
  EmfBuilder& ArcTo(int l, int t, int r, int b, Pt start, Pt end) {
    return Ints(55, {l, t, r, b, start.x, start.y, end.x, end.y});
  }
  // Point kinds: 6 move, 2 line, 4 curve (three in a row), | 1 closes.
  EmfBuilder& PolyDraw16(const std::vector<Pt>& points, const std::vector<std::uint8_t>& kinds) {
    Writer w;
    w.I32(0).I32(0).I32(-1).I32(-1);                   // bounds (not read)
    w.U32(static_cast<std::uint32_t>(points.size()));  // point count
    for (Pt p : points) w.I16(p.x).I16(p.y);           // x, y
    for (std::uint8_t k : kinds) w.U8(k);              // kinds
    while (w.bytes.size() % 4 != 0) w.U8(0);           // records end on 4 bytes
    return Record(92, w.bytes);
  }
  EmfBuilder& CreatePen(int index, int style, int width, std::uint32_t color) {
    return Record(38, Writer()
                          .U32(index)  // object index
                          .U32(style)  // style
                          .I32(width)  // width
                          .I32(0)      // (unused height)
                          .U32(color)  // colour
                          .bytes);
  }
  EmfBuilder& ExtCreatePen(int index, std::uint32_t style, int width, std::uint32_t color,
                           const std::vector<std::uint32_t>& dashes = {}) {
    Writer w;
    w.U32(index);                                      // object index
    w.U32(0).U32(0).U32(0).U32(0);                     // no pattern bitmap
    w.U32(style);                                      // style, type, cap and join
    w.U32(width);                                      // width
    w.U32(0);                                          // solid brush
    w.U32(color);                                      // colour
    w.U32(0);                                          // hatch
    w.U32(static_cast<std::uint32_t>(dashes.size()));  // dash entries
    for (std::uint32_t d : dashes) w.U32(d);           // dash, gap, ... lengths
    return Record(95, w.bytes);
  }
  EmfBuilder& CreateBrush(int index, int style, std::uint32_t color, int hatch = 0) {
    return Record(39, Writer()
                          .U32(index)  // object index
                          .U32(style)  // style
                          .U32(color)  // colour
                          .U32(hatch)  // hatch kind
                          .bytes);
  }
  EmfBuilder& CreateDibPatternBrush(int index, const Bytes& dib) {
    return Record(94, Writer()
                          .U32(index)  // object index
                          .U32(0)      // RGB colour table
                          .U32(32)
                          .U32(40)  // header offset, size
                          .U32(72)
                          .U32(static_cast<std::uint32_t>(dib.size() - 40))  // bits offset, size
                          .Append(dib)
                          .bytes);
  }
  EmfBuilder& CreateFont(int index, const FontSpec& f) {
    Writer w;
    w.U32(index);                                                      // object index
    w.I32(f.height).I32(f.width).I32(f.escapement).I32(f.escapement);  // height, width, escapement, orientation
    w.I32(f.weight);                                                   // weight
    w.U8(f.italic).U8(f.underline).U8(f.strike_out).U8(f.charset);     // italic, underline, strike-out, charset
    w.U8(0).U8(0).U8(0).U8(f.pitch_and_family);                        // precisions, quality, pitch and family
    for (std::size_t i = 0; i < 32; ++i) w.U16(i < f.face.size() ? static_cast<unsigned char>(f.face[i]) : 0);
    return Record(82, w.bytes);
  }
  EmfBuilder& SetTextColor(std::uint32_t color) { return Ints(24, {static_cast<int>(color)}); }
  EmfBuilder& SetTextAlign(int align) { return Ints(22, {align}); }
  EmfBuilder& SetBkColor(std::uint32_t color) { return Ints(25, {static_cast<int>(color)}); }
  // UTF-16 text (`wide`) or bytes; the advances (one per unit) default to
  // none; `count` overrides the stored character count.
  EmfBuilder& ExtTextOut(int x, int y, const std::u16string& text, int options = 0,
                         std::vector<int> rect = {0, 0, -1, -1}, const std::vector<int>& advances = {},
                         bool wide = true, std::optional<std::uint32_t> count = {}) {
    const std::uint32_t units = static_cast<std::uint32_t>(text.size());
    const std::uint32_t fixed = 8 + 16 + 12 + 8 + 12 + 16 + 4;  // up to the text
    const std::uint32_t text_bytes = (units * (wide ? 2 : 1) + 3) / 4 * 4;
    Writer w;
    w.I32(0).I32(0).I32(-1).I32(-1);                   // bounds
    w.U32(1);                                          // compatible graphics mode
    w.U32(0).U32(0);                                   // x and y scale
    w.I32(x).I32(y);                                   // reference point
    w.U32(count.value_or(units));                      // character count
    w.U32(fixed);                                      // text offset
    w.U32(options);                                    // options
    for (int v : rect) w.I32(v);                       // rectangle
    w.U32(advances.empty() ? 0 : fixed + text_bytes);  // advances offset
    for (char16_t c : text) {
      if (wide) w.U16(c);
      else w.U8(static_cast<std::uint8_t>(c));
    }
    while (w.bytes.size() + 8 < fixed + text_bytes) w.U8(0);  // to 4 bytes
    for (int a : advances) w.I32(a);
    return Record(wide ? 84 : 83, w.bytes);
  }
  // The short form: no advances, no rectangle, and bytes instead of UTF-16
  // when `wide` is false.
  EmfBuilder& SmallTextOut(int x, int y, const std::u16string& text, bool wide = true) {
    Writer w;
    w.I32(x).I32(y);                                 // reference point
    w.U32(static_cast<std::uint32_t>(text.size()));  // character count
    w.U32(0x0100 | (wide ? 0 : 0x0200));             // options: no rectangle, bytes or not
    w.U32(1).U32(0).U32(0);                          // graphics mode, x and y scale
    for (char16_t c : text) {
      if (wide) w.U16(c);
      else w.U8(static_cast<std::uint8_t>(c));
    }
    while (w.bytes.size() % 4) w.U8(0);
    return Record(108, w.bytes);
  }
  EmfBuilder& Select(std::uint32_t index) { return Record(37, Writer().U32(index).bytes); }
  EmfBuilder& Delete(std::uint32_t index) { return Record(40, Writer().U32(index).bytes); }
  EmfBuilder& MoveTo(int x, int y) { return Ints(27, {x, y}); }
  EmfBuilder& LineTo(int x, int y) { return Ints(54, {x, y}); }
  EmfBuilder& Rectangle(int l, int t, int r, int b) { return Ints(43, {l, t, r, b}); }
  EmfBuilder& Ellipse(int l, int t, int r, int b) { return Ints(42, {l, t, r, b}); }
  EmfBuilder& RoundRect(int l, int t, int r, int b, int w, int h) { return Ints(44, {l, t, r, b, w, h}); }
  EmfBuilder& Polygon(const std::vector<Pt>& points) { return PointsRecord(3, points, false); }
  EmfBuilder& Polyline(const std::vector<Pt>& points) { return PointsRecord(4, points, false); }
  EmfBuilder& Polygon16(const std::vector<Pt>& points) { return PointsRecord(86, points, true); }
  EmfBuilder& Polyline16(const std::vector<Pt>& points) { return PointsRecord(87, points, true); }
  EmfBuilder& PolyBezier16(const std::vector<Pt>& points) { return PointsRecord(85, points, true); }
  EmfBuilder& PolyBezierTo(const std::vector<Pt>& points) { return PointsRecord(5, points, false); }
  EmfBuilder& PolylineTo(const std::vector<Pt>& points) { return PointsRecord(6, points, false); }
  EmfBuilder& PolyBezierTo16(const std::vector<Pt>& points) { return PointsRecord(88, points, true); }
  EmfBuilder& PolylineTo16(const std::vector<Pt>& points) { return PointsRecord(89, points, true); }
  EmfBuilder& PolyPolygon(const std::vector<std::vector<Pt>>& rings) { return PolyPolyRecord(8, rings, false); }
  EmfBuilder& PolyPolygon16(const std::vector<std::vector<Pt>>& rings) { return PolyPolyRecord(91, rings, true); }
  // Stretches the DIB's source rectangle (DIB coordinates) over the
  // destination; the header and bits lie at offsets from the record start.
  EmfBuilder& StretchDiBits(Pt dest, Pt dest_size, Pt source, Pt source_size, const Bytes& dib) {
    constexpr std::uint32_t kFixed = 80;
    Writer w;
    w.I32(0).I32(0).I32(-1).I32(-1);                                      // bounds
    w.I32(dest.x).I32(dest.y);                                            // destination x, y
    w.I32(source.x).I32(source.y);                                        // source x, y
    w.I32(source_size.x).I32(source_size.y);                              // source width, height
    w.U32(kFixed).U32(40);                                                // header offset, size
    w.U32(kFixed + 40).U32(static_cast<std::uint32_t>(dib.size() - 40));  // bits offset, size
    w.U32(0);                                                             // RGB colour table
    w.U32(0x00CC0020);                                                    // source copy
    w.I32(dest_size.x).I32(dest_size.y);                                  // destination width, height
    w.Append(dib);
    return Record(81, w.bytes);
  }
  // A bit-block transfer, stretched when `source_size` is given; the
  // bitmap's header and bits are laid out in reverse order to show that
  // offsets, not adjacency, are followed.
  EmfBuilder& Blt(Pt dest, Pt dest_size, Pt source, std::optional<Pt> source_size, const Bytes& dib) {
    const std::uint32_t fixed = source_size ? 108 : 100;
    const std::uint32_t bits = static_cast<std::uint32_t>(dib.size() - 40);
    Writer w;
    w.I32(0).I32(0).I32(-1).I32(-1);                             // bounds
    w.I32(dest.x).I32(dest.y);                                   // destination x, y
    w.I32(dest_size.x).I32(dest_size.y);                         // destination width, height
    w.U32(0x00CC0020);                                           // source copy
    w.I32(source.x).I32(source.y);                               // source x, y (from the top)
    for (int i = 0; i < 6; ++i) w.U32(0);                        // source transform
    w.U32(0);                                                    // background colour
    w.U32(0);                                                    // RGB colour table
    w.U32(fixed + bits).U32(40);                                 // header offset, size
    w.U32(fixed).U32(bits);                                      // bits offset, size
    if (source_size) w.I32(source_size->x).I32(source_size->y);  // source width, height
    w.Append(Bytes(dib.begin() + 40, dib.end()));                // bits
    w.Append(Bytes(dib.begin(), dib.begin() + 40));              // header
    return Record(source_size ? 77 : 76, w.bytes);
  }
  EmfBuilder& Raw(const Bytes& bytes) {
    records_.Append(bytes);
    return *this;
  }

  Bytes Build(const EmfHeader& h = {}, bool end_record = true) const {
    Bytes records = records_.bytes;
    if (end_record) {
      Writer eof;
      eof.U32(14).U32(20).U32(0).U32(16).U32(20);  // end: no palette, offset, size again
      records.insert(records.end(), eof.bytes.begin(), eof.bytes.end());
    }
    constexpr std::uint32_t kHeaderSize = 108;
    Writer w;
    w.U32(1).U32(kHeaderSize);                                        // type, size
    for (int v : h.bounds) w.I32(v);                                  // bounds
    for (int v : h.frame) w.I32(v);                                   // frame
    w.U32(0x464D4520);                                                // signature " EMF"
    w.U32(0x10000);                                                   // version
    w.U32(static_cast<std::uint32_t>(kHeaderSize + records.size()));  // file size
    w.U32(0);                                                         // record count (not read)
    w.U16(h.handles).U16(0);                                          // handles, reserved
    w.U32(0).U32(0);                                                  // no description
    w.U32(0);                                                         // no palette
    w.I32(h.device[0]).I32(h.device[1]);                              // device in pixels
    w.I32(h.millimetres[0]).I32(h.millimetres[1]);                    // device in millimetres
    w.U32(0).U32(0).U32(0);                                           // no pixel format, no OpenGL
    w.U32(0).U32(0);                                                  // micrometres: none given
    w.Append(records);
    return w.bytes;
  }

 private:
  EmfBuilder& PointsRecord(std::uint32_t type, const std::vector<Pt>& points, bool short_points) {
    Writer w;
    w.I32(0).I32(0).I32(-1).I32(-1);                   // bounds (not read)
    w.U32(static_cast<std::uint32_t>(points.size()));  // point count
    for (Pt p : points) {
      if (short_points) w.I16(p.x).I16(p.y);  // x, y
      else w.I32(p.x).I32(p.y);
    }
    return Record(type, w.bytes);
  }
  EmfBuilder& PolyPolyRecord(std::uint32_t type, const std::vector<std::vector<Pt>>& rings, bool short_points) {
    Writer w;
    std::uint32_t total = 0;
    for (const auto& ring : rings) total += static_cast<std::uint32_t>(ring.size());
    w.I32(0).I32(0).I32(-1).I32(-1);                                                // bounds (not read)
    w.U32(static_cast<std::uint32_t>(rings.size()));                                // polygon count
    w.U32(total);                                                                   // point count
    for (const auto& ring : rings) w.U32(static_cast<std::uint32_t>(ring.size()));  // points in each
    for (const auto& ring : rings)
      for (Pt p : ring) {
        if (short_points) w.I16(p.x).I16(p.y);
        else w.I32(p.x).I32(p.y);
      }
    return Record(type, w.bytes);
  }
  Writer records_;
};

}  // namespace metafile_test
