#pragma once
// Windows-1251, the code page of skin and menu files written on Windows.
// The program holds UTF-8; these convert where such a file is read, and
// where the menu coder writes a file that older players can read.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The byte 0x98, which has no character, becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view text);
// Nothing when `utf8` is not well-formed or holds a character that
// Windows-1251 lacks.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

}  // namespace platform
