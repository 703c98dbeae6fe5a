#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Signed 32-bit integer from text: optional leading blanks, optional sign,
// decimal digits, or hexadecimal digits after "$", "x" or "0x"; nothing after.
// Raises ConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// Round to nearest, halves to the even neighbour (the banker's rounding the
// playback arithmetic relies on).
std::int64_t RoundHalfEven(double value);

}  // namespace platform
