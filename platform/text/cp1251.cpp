/*
 * Converts between Windows-1251 and UTF-8 one character at a time, with Unicode code points as the
 * middle step. ASCII maps to itself, the top 64 bytes by a fixed offset, and the 64 between
 * through a table that is indexed one way and searched the other. Decoding gives a result for
 * every byte, while encoding gives up at the first character it cannot map.
 */
#include "platform/text/cp1251.h"

#include "platform/text/utf8.h"

namespace platform {
namespace {

constexpr char32_t kNoCharacter = 0xFFFD;

// Unicode code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,       0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, kNoCharacter, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490,       0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406,       0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char32_t ToCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  // For example, 0xE0 gives 0x0410 + 0x20 = U+0430.
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHighHalf[byte - 0x80];
}

std::optional<char> FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  // Must come before the search, which would otherwise match the table's filler and return byte
  // 0x98.
  if (cp == kNoCharacter) return std::nullopt;
  for (int i = 0; i < 64; ++i) {
    if (kHighHalf[i] == cp) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char byte : text) AppendUtf8(out, ToCodePoint(byte));
  return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto c = DecodeUtf8At(utf8, at);
    if (!c) return std::nullopt;
    const auto byte = FromCodePoint(c->code_point);
    if (!byte) return std::nullopt;
    out += *byte;
    at += c->size;
  }
  return out;
}

}  // namespace platform
