// The coded menu file: decoding groups, joining lines, and the coder that
// writes what the decoder reads.
#include "menu/menu_decoder.h"

#include <gtest/gtest.h>

#include <climits>

#include "menu/menu_constants.h"
#include "menu/menu_encoder.h"
#include "platform/errors.h"
#include "platform/text/cp1251.h"
#include "platform/text/file_text.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

using namespace menu;

// Holds the 256 byte values in rising order, so a text made from it includes byte 0, CR, LF and
// Ctrl+Z and starts with none of the byte order mark's bytes. The counter is an int because a char
// could not reach 256 to end the loop.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// The byte a group for `number` stands for, by the rule itself.
char ByteOf(std::int32_t number) { return static_cast<char>(MulMod(number, kMultiplier, kCodedModulus) & 0xFF); }

// Rows fix two steps in order: the product is cut to 32 bits, then the remainder is taken with its
// sign kept. In the last row, with M the modulus and k the multiplier, (M - 1) * k is M * k - k,
// which leaves M - k as long as nothing wraps.
TEST(MulModTest, WrapsAt32BitsAndKeepsTheProductsSign) {
  const struct {
    std::int32_t a, b, m, result;
  } cases[] = {
      {3, 5, 7, 1},
      {-3, 5, 7, -1},  // truncated: the remainder has the product's sign
      {3, -5, 7, -1},
      {0x10000, 0x10000, 7, 0},                                                      // 2^32 wraps to 0
      {INT_MAX, 2, 1000, -2},                                                        // wraps to -2
      {46341, 46341, 100000, -79015},                                                // 2147488281 wraps to -2147479015
      {kCodedModulus - 1, kMultiplier, kCodedModulus, kCodedModulus - kMultiplier},  // the largest well-formed product
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulMod(c.a, c.b, c.m), c.result) << c.a << " * " << c.b << " mod " << c.m;
  }
}

// A damaged group's error names the offset where the group begins.
TEST(DecodeTextTest, GroupsGiveBytesOrTheConversionError) {
  const std::string a_group = EncodeText("A");
  // substr(1) drops the length digit. A group is one digit giving a length, then that many
  // characters of number, so "210" would be the number 10.
  const std::int32_t a_number = std::stoi(a_group.substr(1));
  // Adding the modulus keeps the remainder as long as the 32-bit product does not wrap. The row
  // that uses this number puts its length in front, which works while that length is a single
  // digit.
  const std::string a_number_plus_modulus = std::to_string(a_number + kCodedModulus);
  // Where a second group begins when the "A" group comes first. It is signed 64-bit because the
  // table's offset column also holds -1.
  const auto after_a = static_cast<std::int64_t>(a_group.size());
  const struct {
    const char* what;
    std::string coded;
    std::string text;     // when it decodes
    std::string error;    // when it does not
    std::int64_t offset;  // of the damaged group; -1 when it decodes
  } cases[] = {
      {"empty", "", "", "", -1},
      {"group 10 is byte 0", "10", std::string(1, '\0'), "", -1},
      {"three groups", EncodeText("A[;"), "A[;", "", -1},
      {"zero length", "0", "", "'' is not a valid integer value", 0},
      {"zero length after a group", a_group + "0", "", "'' is not a valid integer value", after_a},
      {"blank between groups", "10 10", "", "' ' is not a valid integer value", 2},
      {"letter for a length", "a12", "", "'a' is not a valid integer value", 0},
      {"sign for a length", "-12", "", "'-' is not a valid integer value", 0},
      {"digits that are no number", "3a12", "", "'a12' is not a valid integer value", 0},
      {"blank inside the digits", "31 2", "", "'1 2' is not a valid integer value", 0},
      {"digits that are no number after groups", "10" + a_group + "3a12", "", "'a12' is not a valid integer value",
       2 + after_a},
      {"length with nothing after it", a_group + "5", "", "'' is not a valid integer value", after_a},
      {"short last group takes what remains", "912", std::string(1, ByteOf(12)), "", -1},
      {"leading blank in the digits converts", "2 7", std::string(1, ByteOf(7)), "", -1},
      {"negative number keeps the low 8 bits", "2-5", std::string(1, ByteOf(-5)), "", -1},
      {"Modulus or more decodes like its remainder",
       std::to_string(a_number_plus_modulus.size()) + a_number_plus_modulus, "A", "", -1},
      {"a product that wraps", "9999999999", std::string(1, ByteOf(999999999)), "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty error marks a row that must decode. The text column cannot serve for this, since
    // the first row rightly decodes to nothing.
    if (c.error.empty()) {
      EXPECT_EQ(DecodeText(c.coded), c.text);
    } else {
      // Caught by hand because both the message and the offset are compared. ADD_FAILURE records a
      // wrong success and lets the remaining rows run.
      try {
        DecodeText(c.coded);
        ADD_FAILURE() << "decoded";
      } catch (const platform::ConvertError& error) {
        EXPECT_EQ(std::string(error.what()), c.error);
        EXPECT_EQ(error.Context().offset, c.offset);
      }
    }
  }
}

TEST(CoderTest, EveryByteRoundTrips) {
  const std::string bytes = AllBytes();
  const std::string coded = EncodeText(bytes);
  // Digits alone: the coder writes no sign, blank or break, though the decoder accepts a blank or
  // a minus inside a number.
  EXPECT_EQ(coded.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(DecodeText(coded), bytes);
  // Each byte again by itself, so that a failure names the byte instead of showing two long
  // strings that differ.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(DecodeText(EncodeText(one)), one) << b;
  }
}

TEST(CoderTest, FileLinesAreWrappedAndEndWithCrLf) {
  const std::string file = menu::MakeCodedFile(AllBytes());
  const std::string coded = EncodeText(AllBytes());
  std::string joined;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t end = file.find("\r\n", at);
    // This has to stop the test: npos + 2 wraps round to 1, which would send the loop back to the
    // start of the file without end.
    ASSERT_NE(end, std::string::npos) << "the last line has its break too";
    const std::string line = file.substr(at, end - at);
    EXPECT_LE(line.size(), kCodedLineWidth);
    // More text after this break means the line is not the last, and only the last may be shorter
    // than the full width.
    if (end + 2 < file.size()) {
      EXPECT_EQ(line.size(), kCodedLineWidth);
    }
    joined += line;
    at = end + 2;
  }
  EXPECT_EQ(joined, coded);
  // No text gives no line at all, not an empty line with a break.
  EXPECT_EQ(menu::MakeCodedFile(""), "");
}

// Each test gets a fixture of its own and so its own folder, where tree.ini does not exist until
// Read writes it. MissingOrUnreadableFile depends on that.
class ReadCodedFileTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& bytes) {
    dir.Write("tree.ini", bytes);
    // The name is appended with no separator, so dir() has to end in one.
    return ReadCodedFile(dir.dir() + "tree.ini");
  }
  TempDir dir;
};

// Breaks `coded` after every `step` characters with `line_end`.
std::string Broken(const std::string& coded, std::size_t step, const std::string& line_end) {
  std::string out;
  // substr stops at the end of the text, so the last piece may be short, and it gets a line end
  // too. A step of 0 would never finish.
  for (std::size_t at = 0; at < coded.size(); at += step) out += coded.substr(at, step) + line_end;
  return out;
}

TEST_F(ReadCodedFileTest, LineBreaksAnywhereAndCtrlZ) {
  // The text has a CR LF of its own. Being coded as digits, it must survive while the breaks
  // between the digits are dropped.
  const std::string menu = "pict1=;left=0;\r\n[x]";
  const std::string coded = EncodeText(menu);
  const std::string ctrl_z(1, '\x1a');
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"one line, no break", coded},
      {"coder's own file", menu::MakeCodedFile(menu)},
      {"LF after every character", Broken(coded, 1, "\n")},
      {"CR LF inside groups", Broken(coded, 3, "\r\n")},
      {"lone CR inside groups", Broken(coded, 4, "\r")},
      {"mixed ends and empty lines", Broken(coded, 5, "\n\r\n\r\r\n")},
      {"Ctrl+Z line ends the file", coded + "\r\n" + ctrl_z + "junk\r\nmore junk"},
      {"Ctrl+Z alone after the last break", coded + "\n" + ctrl_z},
      {"Ctrl+Z line in the middle", coded + "\n" + ctrl_z + "\n" + coded},
      {"Ctrl+Z after CRs that begin its line", coded + "\n\r\r" + ctrl_z + "\n" + coded},
  };
  // One expected text serves all rows. Had reading gone on past a Ctrl+Z line, the rows that
  // repeat the coded text after it would give the menu twice.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.file), menu);
  }
}

TEST_F(ReadCodedFileTest, EmptyFilesDecodeToEmptyText) {
  for (const std::string file : {"", "\n", "\r\n\r\n", "\r", "\x1a", "\n\x1a"}) {
    // PrintToString shows the control characters as escapes, so a failing case can be told from
    // the others.
    EXPECT_EQ(Read(file), "") << testing::PrintToString(file);
  }
}

TEST_F(ReadCodedFileTest, CtrlZInsideALineIsAnOrdinaryCharacter) {
  try {
    // Two literals, because a hex escape takes in every hex digit that follows it: "\x1a10" would
    // be one escape. The first 10 decodes, then Ctrl+Z stands where a length digit is due.
    Read(
        "10\x1a"
        "10");
    FAIL() << "decoded";
  } catch (const platform::ConvertError& error) {
    EXPECT_EQ(std::string(error.what()), "'\x1a' is not a valid integer value");
  }
}

// The file's own faults name it; a damaged group also names where it
// begins in the text the decoder reads, line breaks left out.
TEST_F(ReadCodedFileTest, DamagedGroupNamesTheFileAndTheOffset) {
  try {
    // Without its breaks this is "1010x5", so the group at x begins at 4, while in the file itself
    // x is at 7.
    Read("10\r\n10\nx5");
    FAIL() << "decoded";
  } catch (const platform::ConvertError& error) {
    EXPECT_EQ(std::string(error.what()), "'x' is not a valid integer value");
    EXPECT_EQ(error.Context().file, dir.dir() + "tree.ini");
    EXPECT_EQ(error.Context().offset, 4);
  }
}

// Read is not called here, as it would create the file.
TEST_F(ReadCodedFileTest, MissingOrUnreadableFile) {
  try {
    ReadCodedFile(dir.dir() + "tree.ini");
    FAIL() << "read a missing file";
  } catch (const platform::TextInputError& error) {
    EXPECT_EQ(std::string(error.what()), "File not found");
    EXPECT_EQ(error.Context().file, dir.dir() + "tree.ini");
  }
  // A folder has the right name but no text to read, and must raise the same type of error as a
  // missing file.
  std::filesystem::create_directory(dir.path() / "folder.ini");
  EXPECT_THROW(ReadCodedFile(dir.dir() + "folder.ini"), platform::TextInputError);
}

// Ctrl+Z, CR and LF are among these bytes. Stored as digits, they cannot be taken for the end of
// the file or of a line.
TEST_F(ReadCodedFileTest, EveryByteRoundTripsThroughAFile) {
  EXPECT_EQ(Read(menu::MakeCodedFile(AllBytes())), AllBytes());
}

// The player reads the stored bytes as Windows-1251, or as UTF-8 after the
// byte order mark; either way the menu text comes out in UTF-8.
TEST_F(ReadCodedFileTest, MenuTextIsWindows1251UnlessItStartsWithTheMark) {
  const std::string mark(platform::kUtf8ByteOrderMark);
  const struct {
    const char* what;
    std::string stored;
    std::string text;
  } cases[] = {
      {"Windows-1251", "music=\xcf\xe5\xf1\xed\xff.mp3;", "music=Песня.mp3;"},
      {"UTF-8 after the mark", mark + "music=josé/Été.mp3;", "music=josé/Été.mp3;"},
      {"the mark alone", mark, ""},
      {"the mark later is Windows-1251 text", "x" + mark, "xп»ї"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("tree.ini", menu::MakeCodedFile(c.stored));
    // The same file is read both ways: ReadMenuText converts to UTF-8 and drops a leading mark,
    // while ReadCodedFile returns the stored bytes untouched, mark included.
    EXPECT_EQ(ReadMenuText(dir.dir() + "tree.ini"), c.text);
    EXPECT_EQ(ReadCodedFile(dir.dir() + "tree.ini"), c.stored);
  }
  EXPECT_THROW(ReadMenuText(dir.dir() + "none.ini"), platform::TextInputError);
}

// What the coder stores for a text given either way, and what the player
// then reads back.
TEST(MenuTextToStoreTest, Windows1251WhenEveryCharacterFitsAndUtf8WithTheMarkOtherwise) {
  // The mark is the bytes EF BB BF, which Windows-1251 reads as "п»ї". A text whose Windows-1251
  // form begins so is therefore stored as UTF-8 behind a real mark. With FF after the mark the
  // given text is not valid UTF-8, so it is taken as Windows-1251, "п»їя", and stored that way.
  const std::string mark(platform::kUtf8ByteOrderMark);
  const struct {
    const char* what;
    std::string given;
    std::string stored;
    std::string read;
  } cases[] = {
      {"ASCII", "music=a.mp3;", "music=a.mp3;", "music=a.mp3;"},
      {"Windows-1251 as given", "\xcf\xe5\xf1\xed\xff \x88", "\xcf\xe5\xf1\xed\xff \x88", "Песня €"},
      {"Windows-1251 holding every byte", AllBytes(), AllBytes(), platform::Cp1251ToUtf8(AllBytes())},
      {"UTF-8 that fits Windows-1251", "Песня €", "\xcf\xe5\xf1\xed\xff \x88", "Песня €"},
      {"UTF-8 after a mark, fitting", mark + "Ёлка", "\xa8\xeb\xea\xe0", "Ёлка"},
      {"UTF-8 that does not fit", "Été", mark + "Été", "Été"},
      {"UTF-8 after a mark, not fitting", mark + "josé", mark + "josé", "josé"},
      {"UTF-8 mixing both", "Песня josé", mark + "Песня josé", "Песня josé"},
      // The player would take these for UTF-8 if stored as Windows-1251.
      {"Windows-1251 that begins like the mark", mark + "\xff", mark + "п»їя", "п»їя"},
      {"UTF-8 whose Windows-1251 form begins like the mark", "п»ї!", mark + "п»ї!", "п»ї!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored = MenuTextToStore(c.given);
    EXPECT_EQ(stored, c.stored);
    // The stored bytes go through coding, decoding and conversion as in a real load, without a
    // file. This shows that the choice of encoding can be told from the bytes alone.
    EXPECT_EQ(platform::DecodeFileText(DecodeText(EncodeText(stored))), c.read);
  }
}

}  // namespace
}  // namespace testing_support
