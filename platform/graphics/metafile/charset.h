#pragma once
// The characters of a metafile's 8-bit text, in the code page its font's
// character set names. Private to platform/graphics.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace platform::metafile {

inline constexpr std::uint8_t kSymbolCharset = 2;

struct Character {
  char32_t code = 0;
  // The code units it was made from (bytes, or UTF-16 units): an advance
  // given per unit belongs to the character that unit starts or continues.
  std::uint32_t first_unit = 0;
  std::uint32_t unit_count = 1;
};

// Windows code pages by character set (Windows-1252 for ANSI, Windows-1251
// for Russian, the double-byte pages for the East Asian sets, ...); the
// default set is taken as Windows-1251, the player's own code page. A symbol
// font's bytes are returned as they are. Bytes a code page does not define
// become U+FFFD. Each code page is prepared once (a table for the
// single-byte ones), so one object serves a whole decode.
class CodePages {
 public:
  CodePages();
  ~CodePages();
  CodePages(const CodePages&) = delete;
  CodePages& operator=(const CodePages&) = delete;

  std::vector<Character> Decode(std::span<const std::uint8_t> bytes, std::uint8_t charset);

 private:
  class Converter;
  Converter& ConverterFor(std::uint8_t charset);

  std::map<std::uint8_t, std::unique_ptr<Converter>> converters_;
};

// UTF-16 text; unpaired surrogates become U+FFFD.
std::vector<Character> DecodeUtf16(std::span<const std::uint16_t> units);

}  // namespace platform::metafile
