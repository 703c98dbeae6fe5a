#pragma once
// The text of a skin or menu file. Files written on Windows are in
// Windows-1251; a file that starts with the UTF-8 byte order mark is UTF-8.
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The file's text in UTF-8: after a byte order mark (which is dropped) the
// bytes as they stand, otherwise converted from Windows-1251.
std::string DecodeFileText(std::string_view bytes);

}  // namespace platform
