/*
 * Checks how text is cut into lines and how a list of lines is decoded, read and indexed.
 * SplitLines results are compared as whole vectors, so one empty line too many at the end would
 * fail. LineList is tried on text, on raw bytes through Decode and on a file through Read.
 */
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files/line_list.h"
#include "support/test_support.h"

namespace platform {
namespace {

// CR, LF and CR LF each end one line, and a line end at the close of the text opens no further
// line. The cases with a NUL pass a length, as a string built from the bare literal would already
// stop there.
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

TEST(LineList, IndexOutsideTheLinesRaises) {
  const LineList list("zero\none\n");
  EXPECT_EQ(list.Line(1), "one");
  for (int index : {-1, 2, 67}) {
    try {
      list.Line(index);
      ADD_FAILURE() << index;
    } catch (const ListIndexError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

// A file's lines come out in UTF-8 whichever way the file was written.
TEST(LineList, FileTextIsWindows1251UnlessItStartsWithTheMark) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"Windows-1251", "skin\\\xd4\xee\xed.bmp\r\n40\r\n", {"skin\\Фон.bmp", "40"}},
      {"UTF-8 after the mark", "\xef\xbb\xbfskin/Été.bmp\n\xd0\xa4\n", {"skin/Été.bmp", "Ф"}},
      {"the mark alone", "\xef\xbb\xbf", {}},
      {"the mark on a later line is text", "a\n\xef\xbb\xbf", {"a", "п»ї"}},
      {"a NUL still ends the text", "\xef\xbb\xbf" + std::string("a\nb\0c", 5), {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LineList list = LineList::Decode(c.bytes);
    Lines lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Line(i));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(LineList, ReadsTheFileOrRaisesTheOpenError) {
  testing_support::TempDir dir;
  // Written in lower case and asked for in upper: reading resolves the name without regard to
  // case.
  dir.Write("player.ini", std::string("\xef\xbb\xbfjosé\r\n"));
  EXPECT_EQ(LineList::Read(dir.dir() + "PLAYER.INI").Line(0), "josé");
  try {
    LineList::Read(dir.dir() + "none.ini");
    FAIL();
  } catch (const FileOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.dir() + "none.ini");
  }
}

}  // namespace
}  // namespace platform
