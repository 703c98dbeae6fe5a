/*
 * Checks text-to-integer conversion and rounding against tables of inputs and results. Rejected
 * text must raise ConvertError with a message quoting the input exactly, spaces included.
 */
#include "platform/text/convert.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace platform {
namespace {

struct IntCase {
  const char* text;
  std::int32_t value;
};

TEST(StrToInt, AcceptsIntegers) {
  // Hex digits fill a 32-bit pattern, so $FFFFFFFF reads as -1, while $100000000 needs a 33rd bit
  // and is rejected below. Leading spaces are skipped, but a trailing space or a leading tab is an
  // error.
  const IntCase cases[] = {
      {"0", 0},
      {"40", 40},
      {" 40", 40},
      {"   -7", -7},
      {"+12", 12},
      {"-0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$1F", 31},
      {"0x10", 16},
      {"x10", 16},
      {"0XfF", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  }
}

TEST(StrToInt, RejectsOtherTextWithItsMessage) {
  const char* cases[] = {
      "",     " ",   "40 ", "4 0", "+",          "-",           "$",          "0x",
      "12a",  "\t5", "1.5", "--1", "2147483648", "-2147483649", "$100000000", "99999999999999999999",
      "0x1G", "+ 1",
  };
  for (const char* text : cases) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  // 2.4999 and 2.5001 show that only exact halves go to the even side.
  const std::pair<double, std::int64_t> cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {47500.0, 47500},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
}

}  // namespace
}  // namespace platform
