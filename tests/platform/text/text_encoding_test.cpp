// UTF-8 inside, Windows-1251 where old skin and menu files are read, and the
// folding that matches names on disk.
#include <gtest/gtest.h>

#include "platform/text/cp1251.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

TEST(Cp1251, EveryByteWithACharacterRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x98) continue;  // unassigned in Windows-1251
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << byte;
  }
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\uFFFD");
  EXPECT_EQ(Cp1251ToUtf8("\xcf\xf0\xe8\xe2\xe5\xf2"), "Привет");
  EXPECT_EQ(Cp1251ToUtf8("\xa8\xb8\x88\xb9"), "Ёё€№");
}

TEST(Cp1251, TextThatDoesNotFitGivesNothing) {
  EXPECT_EQ(Utf8ToCp1251("Ёлка №1 €"), "\xa8\xeb\xea\xe0 \xb9\x31 \x88");
  EXPECT_EQ(Utf8ToCp1251(""), "");
  const char* cases[] = {
      "été",  // Latin letters with accents have no place in it
      "日本",
      "\uFFFD",    // nor has the stand-in for its own unassigned byte
      "\xff\xfe",  // not UTF-8 at all
      "a\xd0",     // cut short
  };
  for (const char* text : cases) EXPECT_EQ(Utf8ToCp1251(text), std::nullopt) << text;
}

TEST(Utf8, WellFormedOrNot) {
  const struct {
    std::string text;
    bool valid;
    std::string repaired;
  } cases[] = {
      {"", true, ""},
      {"plain", true, "plain"},
      {"été Ёж €", true, "été Ёж €"},
      {"\xf0\x9f\x8e\xb5", true, "\xf0\x9f\x8e\xb5"},  // four bytes: U+1F3B5
      {std::string("a\0b", 3), true, std::string("a\0b", 3)},
      {"a\xff"
       "b",
       false,
       "a\uFFFD"
       "b"},
      {"\x80", false, "\uFFFD"},  // a continuation byte alone
      {"\xc3", false, "\uFFFD"},  // cut short
      {"\xe2\x82", false, "\uFFFD\uFFFD"},
      {"\xc0\xaf", false, "\uFFFD\uFFFD"},                      // overlong "/"
      {"\xe0\x80\xaf", false, "\uFFFD\uFFFD\uFFFD"},            // overlong "/" in three
      {"\xed\xa0\x80", false, "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xf4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xe9t\xe9", false, "\uFFFDt\uFFFD"},                    // Latin-1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
    EXPECT_EQ(ValidUtf8(c.text), c.repaired) << testing::PrintToString(c.text);
  }
}

TEST(FoldCase, MatchesLettersOfAnyCaseAndEitherFormOfAnAccent) {
  const char* same[][2] = {
      {"Play.BMP", "play.bmp"}, {"ÉTÉ.WAV", "été.wav"}, {"ÀÇÑÜÞ", "àçñüþ"}, {"ФАЙЛ Ёлка", "файл ёлка"},
      {"ΣΟΦΊΑ", "σοφία"},       {"Café", "Cafe\u0301"},  // one character, or a letter and a combining accent
      {"CAFE\u0301", "café"},   {"A\xff", "a\xff"},      // not UTF-8: ASCII letters still fold
  };
  for (const auto& pair : same) EXPECT_EQ(FoldCase(pair[0]), FoldCase(pair[1])) << pair[0] << " " << pair[1];
  const char* different[][2] = {
      {"josé", "josè"},
      {"e", "é"},
      {"е", "e"},        // Cyrillic and Latin look alike but differ
      {"\xc9", "\xe9"},  // Latin-1 bytes are no letters
  };
  for (const auto& pair : different) EXPECT_NE(FoldCase(pair[0]), FoldCase(pair[1])) << pair[0] << " " << pair[1];
  EXPECT_EQ(FoldCase(std::string("A\0B", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace platform
