/*
 * Turns text into a 32-bit integer and rounds doubles to whole numbers. StrToInt moves one index
 * past blanks, sign and hex prefix, then gathers digits in 64 bits, so range checks come before
 * narrowing. Bad characters and values out of range both end in NotAnInteger, which throws with
 * the whole input text.
 */
#include "platform/text/convert.h"

#include <cmath>

#include "platform/errors.h"
#include "platform/legacy_messages.h"

namespace platform {
namespace {

[[noreturn]] void NotAnInteger(std::string_view text) {
  throw ConvertError(LegacyText(LegacyMessage::kNotAnInteger, text));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // No digits are left after the prefix: "", "-" and "$" end here.
  if (i == text.size()) NotAnInteger(text);

  std::uint64_t magnitude = 0;
  if (hex) {
    // Hexadecimal is a 32-bit pattern: $FFFFFFFF is -1.
    for (; i < text.size(); ++i) {
      const int digit = HexValue(text[i]);
      if (digit < 0) NotAnInteger(text);
      magnitude = magnitude * 16 + static_cast<unsigned>(digit);
      if (magnitude > 0xFFFFFFFFull) NotAnInteger(text);
    }
    auto pattern = static_cast<std::uint32_t>(magnitude);
    // Negated modulo 2^32, so "-$FFFFFFFF" gives 1.
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
  }
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') NotAnInteger(text);
    magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
    // Lets 2147483648 through for the sake of "-2147483648"; without a minus it is refused after
    // the loop. Checking at each digit also keeps the multiplication from wrapping.
    if (magnitude > 2147483648ull) NotAnInteger(text);
  }
  if (!negative && magnitude > 2147483647ull) NotAnInteger(text);
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

// 2.5 gives 2 and 3.5 gives 4.
std::int64_t RoundHalfEven(double value) {
  return static_cast<std::int64_t>(std::nearbyint(value));  // default mode: to nearest even
}

}  // namespace platform
