// The menu-coder program: its commands run directly, and the built program
// once for its exit codes.
#include "tools/menu_coder_tool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>

#include "menu/menu_decoder.h"
#include "menu/menu_encoder.h"
#include "platform/text/cp1251.h"
#include "platform/text/file_text.h"
#include "support/menu_test_support.h"
#include "support/player/skin_fixture.h"

namespace testing_support {
namespace {

using namespace menu;

// Gives each test a fresh folder holding one loadable picture, pics/n.bmp, and makes that folder
// the current one, so tests can use bare names such as tree.ini. The order of the members matters:
// in_dir needs the path of dir when it is built, and it is destroyed before dir removes the
// folder.
class MenuCoderTest : public ::testing::Test {
 protected:
  MenuCoderTest() { dir.Write("pics/n.bmp", MakeKeyedBmp(3, 3, 0x123456)); }

  // Both streams are emptied first, so out and err hold the text of the last command only. A test
  // has to look at them before its next Run.
  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunMenuCoder(args, out, err);
  }
  std::string Path(const std::string& name) const { return (dir.path() / name).string(); }

  TempDir dir;
  CurrentFolder in_dir{dir.path()};
  std::ostringstream out;
  std::ostringstream err;
};

// A Windows-1251 text is stored byte for byte, as older players read it;
// decode prints it in UTF-8, or with --raw as stored.
TEST_F(MenuCoderTest, EncodeDecodeRoundTripKeepsEveryByte) {
  // These bytes are the Windows-1251 form of the word Песня. CF followed by E5 is not valid UTF-8,
  // so the text cannot pass for a UTF-8 one.
  std::string media = "\xcf\xe5\xf1\xed\xff.mp3";
  for (int b = 0; b < 256; ++b) {
    // Every byte that a value can hold, which the coder then takes.
    if (b != ';' && b != '[' && b != ']') media.push_back(static_cast<char>(b));
  }
  // The CR LF after the root and the single LF at the end are part of the text too, so the
  // comparisons below also show that line ends are not altered.
  const std::string menu = BarePairs() + "\r\n[" + Pairs("pics/n.bmp", "pics/n.bmp", "pics/n.bmp", media, 1, 2) + "]\n";
  dir.Write("menu.txt", menu);
  ASSERT_EQ(Run({"encode", Path("menu.txt"), Path("tree.ini")}), kCoderDone) << err.str();
  const std::string coded = ReadFile(dir.path() / "tree.ini");
  EXPECT_EQ(coded.find_first_not_of("0123456789\r\n"), std::string::npos);
  EXPECT_EQ(ReadCodedFile(dir.dir() + "tree.ini"), menu);
  ASSERT_EQ(Run({"decode", "--raw", Path("tree.ini")}), kCoderDone) << err.str();
  // With --raw the output equals the stored bytes. The plain decode below is the same text passed
  // through Cp1251ToUtf8.
  EXPECT_EQ(out.str(), menu);
  ASSERT_EQ(Run({"decode", Path("tree.ini")}), kCoderDone) << err.str();
  EXPECT_EQ(out.str(), platform::Cp1251ToUtf8(menu));
}

// A UTF-8 text is stored in Windows-1251 when it fits, in UTF-8 after the
// mark when it does not; both read back as given, in the tool and the player.
TEST_F(MenuCoderTest, Utf8TextsRoundTripEitherWay) {
  const std::string mark(platform::kUtf8ByteOrderMark);
  // The files have lower-case names while the menus below ask for them in capitals, folder
  // included. The check command therefore has to match names without regard to case, for Ё and É
  // as well as for plain letters.
  dir.Write("pics/Ёлка.bmp", MakeKeyedBmp(3, 3, 0x123456));
  dir.Write("pics/été.bmp", MakeKeyedBmp(3, 3, 0x123456));
  // Ё, Л, К and А have the single bytes A8, CB, CA and C0 in Windows-1251. É has none there, so
  // the second text has to stay in UTF-8 and get the mark.
  const struct {
    const char* what;
    std::string picture;
    std::string stored_picture;  // as the file stores it
    bool marked;
  } cases[] = {
      {"fits Windows-1251", "PICS/ЁЛКА.BMP", "PICS/\xa8\xcb\xca\xc0.BMP", false},
      {"does not fit", "PICS/ÉTÉ.BMP", "PICS/ÉTÉ.BMP", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string menu = BarePairs() + "[" + Pairs(c.picture, "", "", "Песня.mp3", 1, 2) + "]";
    dir.Write("menu.txt", menu);
    ASSERT_EQ(Run({"encode", "menu.txt", "tree.ini"}), kCoderDone) << err.str();
    const std::string stored = ReadCodedFile("tree.ini");
    EXPECT_EQ(stored.starts_with(mark), c.marked);
    EXPECT_NE(stored.find(c.stored_picture), std::string::npos) << stored;
    ASSERT_EQ(Run({"decode", "tree.ini"}), kCoderDone) << err.str();
    // The menu given to encode has no mark, so this also shows that decode leaves the stored mark
    // out of what it prints.
    EXPECT_EQ(out.str(), menu);
    ASSERT_EQ(Run({"check", "tree.ini"}), kCoderDone) << err.str();
    EXPECT_EQ(out.str(),
              "menu  pictures '' '' ''  at 0,0  1 item\n"
              "  1  pictures '" +
                  c.picture + "' '' ''  at 1,2  plays 'Песня.mp3'\n");
  }
}

TEST_F(MenuCoderTest, CheckListsTheTreeAsThePlayerBuildsIt) {
  // The nested item repeats one picture under two spellings: PICS\N.BMP has to lead to pics/n.bmp,
  // or check would report a file it cannot open. The listing still prints each name as the menu
  // has it.
  dir.Write("menu.txt", BarePairs() + "[" + Pairs("pics/n.bmp", "", "PICS\\N.BMP", "", 40, 76) + "[" +
                            Pairs("pics/n.bmp", "pics/n.bmp", "pics/n.bmp", "song one.mp3", -1, 2) + "]][" +
                            BarePairs(5, 6) + "]");
  ASSERT_EQ(Run({"encode", "menu.txt", "tree.ini"}), kCoderDone) << err.str();
  ASSERT_EQ(Run({"check", "tree.ini"}), kCoderDone) << err.str();
  EXPECT_EQ(out.str(),
            "menu  pictures '' '' ''  at 0,0  2 items\n"
            "  1  pictures 'pics/n.bmp' '' 'PICS\\N.BMP'  at 40,76  1 item\n"
            "    1  pictures 'pics/n.bmp' 'pics/n.bmp' 'pics/n.bmp'  at -1,2  plays 'song one.mp3'\n"
            "  2  pictures '' '' ''  at 5,6  plays ''\n");
  // Along with what the player takes but will not look as meant.
  EXPECT_EQ(err.str(),
            "tree.ini:1:66: warning: empty picture name: the item shows nothing under the mouse\n"
            "tree.ini:1:200: warning: empty picture name: the item shows nothing normally\n"
            "tree.ini:1:207: warning: empty picture name: the item shows nothing under the mouse\n"
            "tree.ini:1:214: warning: empty picture name: the item shows nothing when chosen\n"
            "tree.ini:1:221: warning: the item has no sub-items and names no media: clicking it plays nothing\n");
}

const char kRoot[] = "pict1=;pict2=;pict3=;music=;left=0;top=0;\n";
// A correct item of 65 characters, the pattern for the cases below. Its keys start at columns 2,
// 14, 26, 38, 50 and 58 and its values at 8, 20, 32, 44, 55 and 62, which is where most of the
// expected places come from.
const char kItem[] = "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;]";

std::string Level(int items) {
  std::string text = std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=;left=0;top=0;\n";
  for (int i = 0; i < items; ++i) text += std::string("  ") + kItem + "\n";
  return text + "]";
}

// What encode says of texts the player refuses: each mistake with its place
// and what was expected there. Nothing is written.
TEST_F(MenuCoderTest, EncodeRefusesWhatThePlayerRefuses) {
  // The place is where the reader would have to change something. A missing ';' is reported just
  // after the value, so 'music=x.wav left' gives column 49, the blank; a missing ']' is reported
  // at the '[' it should close. The wrong numbers '4O' and '8O' end in the letter O, not in a
  // zero. The last case shows that reading goes on after a mistake in a value, so one run lists
  // them all in the order of the text.
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"an empty file", "", "menu.txt:1:1: the menu is empty: expected the root item, starting with 'pict1='\n"},
      {"blanks only", " \r\n\t", "menu.txt:1:1: the menu is empty: expected the root item, starting with 'pict1='\n"},
      {"a missing ']'",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;\n" + kItem + "\n",
       "menu.txt:2:1: expected a ']' to close this '['\n"},
      {"a missing ';' before the sub-items",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=;left=40;top=76\n  " + kItem + "\n]",
       "menu.txt:2:59: expected ';' after the value of top\n"},
      {"a missing ';' between two pairs",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav left=40;top=80;]",
       "menu.txt:2:49: expected ';' after the value of music\n"},
      {"a missing ';' at the end of an item",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76]",
       "menu.txt:2:64: expected ';' after the value of top\n"},
      {"swapped keys", std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;top=76;left=40;]",
       "menu.txt:2:50: expected 'left', found 'top': the keys come in the order pict1, pict2, pict3, music, left, "
       "top\n"},
      {"a missing pair", std::string(kRoot) + "[pict1=a.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;]",
       "menu.txt:2:14: expected 'pict2', found 'pict3': the keys come in the order pict1, pict2, pict3, music, "
       "left, top\n"},
      {"a key in capitals, its value empty",
       std::string(kRoot) + "[Pict1=;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;]",
       "menu.txt:2:2: expected 'pict1', found 'Pict1': keys are written in lower case\n"},
      {"an extra pair",
       std::string(kRoot) + "[pict1=a.bmp;colour=red;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;]",
       "menu.txt:2:14: unknown key 'colour', expected 'pict2'\n"},
      {"a pair after the last one",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;colour=red;]",
       "menu.txt:2:65: expected '[' to start a sub-item, or the end of the item, found 'colour=red;'\n"},
      {"pairs on lines of their own",
       std::string(kRoot) + "[pict1=a.bmp;\n pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;]",
       "menu.txt:2:14: a line break before 'pict2' becomes part of its value\n"},
      {"a place that is not a number",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=4O;top=76;]",
       "menu.txt:2:55: expected an integer as the value of left, found '4O'\n"},
      {"an empty place", std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=;]",
       "menu.txt:2:62: expected an integer as the value of top, found nothing\n"},
      {"a picture the player cannot decode",
       std::string(kRoot) + "[pict1=a.png;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;]",
       "menu.txt:2:8: expected a picture file (.bmp, .jpg, .jpeg, .gif, .ico, .wmf or .emf), found 'a.png'\n"},
      {"a picture name that ends with a blank",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp ;pict3=c.bmp;music=x.wav;left=40;top=76;]",
       "menu.txt:2:20: picture name 'b.bmp ' ends with a blank\n"},
      {"22 items in one level", Level(22), "menu.txt:24:3: a level holds at most 21 items: this is item 22\n"},
      {"a ']' too many", std::string(kRoot) + kItem + "]", "menu.txt:2:66: this ']' closes no '['\n"},
      {"an empty group", std::string(kRoot) + "[]",
       "menu.txt:2:1: '[]' holds no item: expected an item's pairs "
       "inside, starting with 'pict1='\n"},
      {"a group of blanks", std::string(kRoot) + "[\n]",
       "menu.txt:2:1: expected an item inside these brackets, starting with 'pict1='\n"},
      {"blanks before the closing bracket of a bracketed root", "[" + std::string(kRoot) + "]",
       "menu.txt:1:43: expected ']' right after the last ';': the player reads the blanks before it as an empty "
       "sub-item\n"},
      {"every mistake of a refused text, warnings among them",
       std::string(kRoot) + "[pict1=a.bmp;pict2=;pict3=c.png;music=x.wav ;left=40;top=8O;]",
       "menu.txt:2:20: warning: empty picture name: the item shows nothing under the mouse\n"
       "menu.txt:2:27: expected a picture file (.bmp, .jpg, .jpeg, .gif, .ico, .wmf or .emf), found 'c.png'\n"
       "menu.txt:2:39: warning: media name 'x.wav ' ends with a blank\n"
       "menu.txt:2:58: expected an integer as the value of top, found '8O'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A file left by an earlier case would make the check for its absence fail, so it is removed
    // before each run.
    std::filesystem::remove(dir.path() / "tree.ini");
    dir.Write("menu.txt", c.text);
    EXPECT_EQ(Run({"encode", "menu.txt", "tree.ini"}), kCoderProblem);
    // The whole text is compared, so an additional message fails the case just as a missing one
    // does.
    EXPECT_EQ(err.str(), c.message);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "tree.ini"));
  }
}

// What the player takes but an author rarely means: a warning, and the file
// is written.
TEST_F(MenuCoderTest, EncodeWarnsOfWhatThePlayerTakesButAuthorsRarelyMean) {
  // Compare these with the refused texts: 'Pict1=' with an empty value is a mistake there, while
  // 'Pict1=a.bmp' only brings a warning here, as the piece still ends like a picture name. None of
  // the pictures named a.bmp, b.bmp or c.bmp exists in the folder, so the cases also show that
  // encode does not try to load them.
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"an unknown key", std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;sound=x.wav;left=40;top=76;]",
       "menu.txt:2:38: warning: unknown key 'sound', expected 'music'\n"},
      {"a key in capitals, read into the picture's name",
       std::string(kRoot) + "[Pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;]",
       "menu.txt:2:2: warning: expected 'pict1', found 'Pict1': keys are written in lower case\n"},
      {"a key without its '='", std::string(kRoot) + "[pict1=a.bmp;pict2b.bmp;pict3=c.bmp;music=x.wav;left=40;top=76;]",
       "menu.txt:2:19: warning: expected '=' after 'pict2'\n"},
      {"empty picture names", std::string(kRoot) + "[pict1=a.bmp;pict2=;pict3=;music=x.wav;left=40;top=76;]",
       "menu.txt:2:20: warning: empty picture name: the item shows nothing under the mouse\n"
       "menu.txt:2:27: warning: empty picture name: the item shows nothing when chosen\n"},
      {"a media name that begins with a blank",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music= x.wav;left=40;top=76;]",
       "menu.txt:2:44: warning: media name ' x.wav' begins with a blank\n"},
      {"an item with neither sub-items nor media",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=;left=40;top=76;]",
       "menu.txt:2:44: warning: the item has no sub-items and names no media: clicking it plays nothing\n"},
      {"an item with both",
       std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=y.wav;left=0;top=0;" + kItem + "]",
       "menu.txt:2:44: warning: the item opens a level, so its media 'y.wav' is never played\n"},
      {"text after a bracketed root", "[" + std::string(kRoot) + kItem + "]\nmore",
       "menu.txt:3:1: warning: the text after the root item's closing ']' is ignored\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("menu.txt", c.text);
    EXPECT_EQ(Run({"encode", "menu.txt", "tree.ini"}), kCoderDone);
    EXPECT_EQ(err.str(), c.message);
    // A warning changes nothing in what is stored: even the ignored text after a closed root is
    // kept.
    EXPECT_EQ(ReadCodedFile("tree.ini"), c.text);
  }
  // A text in Windows-1251 is placed by its characters, as an editor shows it.
  dir.Write("menu.txt", std::string(kRoot) + "[pict1=\xc0.bmp;pict2=;pict3=\xc0.bmp;music=x.wav;left=1;top=2;]");
  EXPECT_EQ(Run({"encode", "menu.txt", "tree.ini"}), kCoderDone);
  // The letter before this place is one byte in Windows-1251 but two in UTF-8. Counted in
  // characters the empty value is at column 20; counted in UTF-8 bytes it would be at 21.
  EXPECT_EQ(err.str(), "menu.txt:2:20: warning: empty picture name: the item shows nothing under the mouse\n");
}

// check says the same of a coded file, placed in the text decode prints,
// and it has the pictures to load as well.
TEST_F(MenuCoderTest, CheckPlacesTheMistakesOfACodedFile) {
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"missing picture",
       std::string(kRoot) + "[pict1=pics/n.bmp;pict2=pics/x.bmp;pict3=pics/n.bmp;music=x.wav;left=1;top=1;]",
       "tree.ini:2:25: Cannot open file pics/x.bmp\n"},
      {"a key in capitals, read into the picture's name",
       std::string(kRoot) + "[Pict1=pics/n.bmp;pict2=pics/n.bmp;pict3=pics/n.bmp;music=x.wav;left=1;top=1;]",
       "tree.ini:2:2: expected 'pict1', found 'Pict1': keys are written in lower case\n"},
      {"a missing ';', lines ended by CR LF",
       "pict1=;pict2=;pict3=;music=;left=0;top=0;\r\n[pict1=pics/n.bmp;pict2=pics/n.bmp;pict3=pics/n.bmp;"
       "music=x.wav;left=1;top=1]\r\n",
       "tree.ini:2:77: expected ';' after the value of top\n"},
      {"a place that is not a number", "pict1=;pict2=;pict3=;music=;left=;top=0;",
       "tree.ini:1:34: expected an integer as the value of left, found nothing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The coded file is made directly because encode refuses some of these texts and would write
    // nothing.
    dir.Write("tree.ini", MakeCodedFile(c.text));
    EXPECT_EQ(Run({"check", "tree.ini"}), kCoderProblem);
    EXPECT_EQ(err.str(), c.message);
    // A menu with a mistake is not listed even in part.
    EXPECT_EQ(out.str(), "");
  }
  // Picture names are relative to the current folder, as in the player.
  dir.Write("tree.ini", MakeCodedFile(Pairs("n.bmp", "", "", "", 0, 0)));
  EXPECT_EQ(Run({"check", "tree.ini"}), kCoderProblem);
  EXPECT_EQ(err.str(), "tree.ini:1:7: Cannot open file n.bmp\n");
  CurrentFolder in_pics(dir.path() / "pics");
  EXPECT_EQ(Run({"check", "../tree.ini"}), kCoderDone) << err.str();
}

TEST_F(MenuCoderTest, FileProblemsAndWrongUsage) {
  EXPECT_EQ(Run({"decode", "none.ini"}), kCoderProblem);
  EXPECT_EQ(err.str(), "menu-coder: none.ini: File not found\n");
  EXPECT_EQ(Run({"check", "none.ini"}), kCoderProblem);
  EXPECT_EQ(Run({"encode", "none.txt", "tree.ini"}), kCoderProblem);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "tree.ini"));
  dir.Write("menu.txt", BarePairs());
  // encode does not create missing folders for its output.
  EXPECT_EQ(Run({"encode", "menu.txt", "no/such/folder/tree.ini"}), kCoderProblem);

  // Too few or too many arguments, an unknown command, an unknown option, and --raw without a file
  // or with a command other than decode.
  const std::vector<std::string> wrong[] = {
      {},
      {"encode", "menu.txt"},
      {"decode"},
      {"check", "a", "b"},
      {"code", "menu.txt", "tree.ini"},
      {"decode", "--raw"},
      {"decode", "--rare", "tree.ini"},
      {"check", "--raw", "tree.ini"},
  };
  for (const auto& args : wrong) {
    EXPECT_EQ(Run(args), kCoderUsage) << testing::PrintToString(args);
    // Wrong usage prints the help on the error stream, whereas --help, tested below, counts as
    // success and prints it on the normal one.
    EXPECT_NE(err.str().find("usage: menu-coder"), std::string::npos);
  }
  EXPECT_EQ(Run({"--help"}), kCoderDone);
  EXPECT_NE(out.str().find("usage: menu-coder"), std::string::npos);
}

TEST_F(MenuCoderTest, BuiltProgramGivesTheExitCodes) {
  // The two parts are joined as they are, so PLAYER_APP_DIR has to end with a slash.
  const std::string program = std::string(PLAYER_APP_DIR) + "menu-coder";
  // A build without the tool skips this test instead of failing it.
  if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
  dir.Write("menu.txt", BarePairs() + "[" + Pairs("pics/n.bmp", "", "", "a.wav", 1, 1) + "]");
  auto run = [&](const std::string& args) {
    // The shell inherits the current folder, so the bare file names lead to the test's own folder.
    // std::system returns a wait status, from which the exit code has to be taken; -1 stands for a
    // run that did not exit normally.
    const int status = std::system((program + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // This has to come first, as the next two commands read the tree.ini it writes.
  EXPECT_EQ(run("encode menu.txt tree.ini"), 0);
  EXPECT_EQ(run("check tree.ini"), 0);
  EXPECT_EQ(run("decode tree.ini"), 0);
  // A file that cannot be read gives 1, and a command the tool does not know gives 2, so a script
  // can tell them apart.
  EXPECT_EQ(run("check missing.ini"), 1);
  EXPECT_EQ(run("frobnicate"), 2);
}

}  // namespace
}  // namespace testing_support
