#pragma once
// The writing side of the coded menu file, for the menu-coder tool and the
// tests. The player itself only decodes.
#include <cstddef>
#include <string>
#include <string_view>

namespace menu {

// The bytes to store for a menu text given in UTF-8 or in Windows-1251 (a
// well-formed UTF-8 text with a character beyond ASCII is taken as UTF-8,
// anything else as Windows-1251). The text is stored in Windows-1251 when
// every character has a form there, so that older players read it too;
// otherwise in UTF-8 after the byte order mark.
std::string MenuTextToStore(std::string_view given);

inline constexpr std::size_t kCodedLineWidth = 80;
inline constexpr std::string_view kCodedLineEnd = "\r\n";

// One group per byte, with no line breaks. Raises MenuError for a byte that
// the constants cannot code (none can be, as long as Multiplier is
// invertible modulo Modulus; the check guards against a bad change to them).
std::string EncodeText(std::string_view menu_text);

// The coded text cut into lines of kCodedLineWidth characters, each line
// (the last one too) ended by CR LF. An empty menu text gives an empty file.
std::string MakeCodedFile(std::string_view menu_text);

}  // namespace menu
