#pragma once
// The system keeps its strings as Windows-1251 bytes; the operating system,
// SDL and GStreamer speak UTF-8. These convert at that boundary only.
#include <string>
#include <string_view>

namespace platform {

std::string Cp1251ToUtf8(std::string_view text);
// Characters with no Windows-1251 form become '?'.
std::string Utf8ToCp1251(std::string_view text);

}  // namespace platform
