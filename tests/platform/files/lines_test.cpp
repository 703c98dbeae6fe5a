#include <gtest/gtest.h>

#include "platform/text/cp1251.h"
#include "platform/errors.h"
#include "platform/files/string_list.h"

namespace platform {
namespace {

TEST(SplitLines, LineEndsAndTheEndOfText) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\r\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"", {}},
      {" a \n", {" a "}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {std::string("\0a", 2), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << '"' << c.text << '"';
}

TEST(StringList, IndexOutsideTheLinesRaises) {
  TStringList list;
  list.SetText("zero\none\n");
  EXPECT_EQ(list.Strings(1), "one");
  for (int index : {-1, 2, 67}) {
    try {
      list.Strings(index);
      ADD_FAILURE() << index;
    } catch (const EStringListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST(Cp1251, RoundTripsEveryByteThatHasACharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x98) continue;  // unassigned in Windows-1251
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << byte;
  }
  EXPECT_EQ(Cp1251ToUtf8("\xcf\xf0\xe8\xe2\xe5\xf2"), "Привет");
  EXPECT_EQ(Cp1251ToUtf8("\xa8\xb8"), "Ёё");
  EXPECT_EQ(Utf8ToCp1251("日本"), "??");
  EXPECT_EQ(Utf8ToCp1251("\xff\xfe"), "??");        // not UTF-8 at all
  EXPECT_EQ(Utf8ToCp1251("a\xd0"), "a?");           // cut short
}

}  // namespace
}  // namespace platform
