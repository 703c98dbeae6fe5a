#include "platform/graphics/metafile/text_records.h"

#include <algorithm>
#include <vector>

#include "platform/text/utf8.h"

namespace platform::metafile {
namespace {

// The record has no rectangle; the small text record's characters are bytes.
constexpr std::uint32_t kTextNoRect = 0x0100;
constexpr std::uint32_t kTextSmallChars = 0x0200;

constexpr std::size_t kFaceNameLength = 32;

std::string Utf8(const std::vector<Character>& characters) {
  std::string out;
  for (const Character& c : characters) platform::AppendUtf8(out, c.code);
  return out;
}

// The fields both formats' logical fonts share, after height and width
// (whose size differs).
void ReadFontFields(ByteReader& p, Font& font, bool wide) {
  font.escapement = wide ? p.I32() : p.I16();
  if (wide) p.Skip(4);  // orientation: text turns by the escapement
  else p.Skip(2);
  font.weight = wide ? p.I32() : p.I16();
  font.italic = p.U8() != 0;
  font.underline = p.U8() != 0;
  font.strike_out = p.U8() != 0;
  font.charset = p.U8();
  p.Skip(3);  // output and clipping precision, quality
  font.pitch_and_family = p.U8();
}

// A text's units: bytes or UTF-16 units, `count` of them at the reader.
std::vector<std::uint16_t> ReadUnits(ByteReader& p, std::uint32_t count, bool utf16) {
  if (count > p.remaining() / (utf16 ? 2 : 1)) p.Fail("text runs past the record");
  std::vector<std::uint16_t> units(count);
  for (auto& unit : units) unit = utf16 ? p.U16() : p.U8();
  return units;
}

Point ReadPointL(ByteReader& p) {
  const double x = p.I32();
  return {x, static_cast<double>(p.I32())};
}

Rect ReadRectL(ByteReader& p) {
  Rect r;
  r.left = p.I32();
  r.top = p.I32();
  r.right = p.I32();
  r.bottom = p.I32();
  return r;
}

}  // namespace

Font ReadWmfFont(ByteReader& p, CodePages& pages) {
  Font font;
  font.height = p.I16();
  font.width = p.I16();
  ReadFontFields(p, font, false);
  // Up to 32 bytes, ended by a zero or by the record.
  const auto name = p.Take(std::min(p.remaining(), kFaceNameLength));
  const auto end = std::find(name.begin(), name.end(), 0);
  font.face = Utf8(pages.Decode(std::span(name.begin(), end), font.charset));
  return font;
}

TextRecord ReadWmfTextOut(ByteReader& p) {
  TextRecord text;
  const std::uint16_t length = p.U16();
  text.units = ReadUnits(p, length, false);
  if (length % 2 != 0) p.Skip(1);
  text.reference.y = p.I16();
  text.reference.x = p.I16();
  return text;
}

TextRecord ReadWmfExtTextOut(ByteReader& p) {
  TextRecord text;
  text.reference.y = p.I16();
  text.reference.x = p.I16();
  const std::uint16_t length = p.U16();
  text.options = p.U16();
  if (text.options & (kTextOpaque | kTextClipped)) {
    text.rect.left = p.I16();
    text.rect.top = p.I16();
    text.rect.right = p.I16();
    text.rect.bottom = p.I16();
  }
  text.units = ReadUnits(p, length, false);
  if (length % 2 != 0 && p.remaining() > 0) p.Skip(1);
  // The advances are optional, one 16-bit value per byte.
  if (p.remaining() >= std::size_t{length} * 2) {
    text.advances.resize(length);
    for (double& advance : text.advances) advance = p.I16();
  }
  return text;
}

Font ReadEmfFont(ByteReader& p) {
  Font font;
  font.height = p.I32();
  font.width = p.I32();
  ReadFontFields(p, font, true);
  std::vector<std::uint16_t> name;
  while (name.size() < kFaceNameLength && p.remaining() >= 2) {
    const std::uint16_t unit = p.U16();
    if (unit == 0) break;
    name.push_back(unit);
  }
  font.face = Utf8(DecodeUtf16(name));
  return font;
}

TextRecord ReadEmfExtTextOut(ByteReader& p, bool utf16) {
  TextRecord text;
  text.utf16 = utf16;
  p.Skip(16 + 4 + 4 + 4);  // bounds, graphics mode, x and y scale
  text.reference = ReadPointL(p);
  const std::uint32_t count = p.U32();
  const std::uint32_t string_offset = p.U32();
  text.options = p.U32();
  if (!(text.options & kTextNoRect)) text.rect = ReadRectL(p);
  const std::uint32_t advances_offset = p.U32();
  p.Seek(string_offset);
  text.units = ReadUnits(p, count, utf16);
  if (advances_offset != 0) {
    // With advance pairs every character also moves the text vertically,
    // which is not followed.
    const std::size_t step = text.options & kTextAdvancePairs ? 8 : 4;
    p.Seek(advances_offset);
    if (count > p.remaining() / step) p.Fail("advances run past the record");
    text.advances.resize(count);
    for (double& advance : text.advances) {
      advance = p.I32();
      p.Skip(step - 4);
    }
  }
  return text;
}

TextRecord ReadEmfSmallTextOut(ByteReader& p) {
  TextRecord text;
  text.reference = ReadPointL(p);
  const std::uint32_t count = p.U32();
  text.options = p.U32();
  p.Skip(4 + 4 + 4);  // graphics mode, x and y scale
  if (!(text.options & kTextNoRect)) text.rect = ReadRectL(p);
  text.utf16 = !(text.options & kTextSmallChars);
  text.units = ReadUnits(p, count, text.utf16);
  return text;
}

}  // namespace platform::metafile
