// The menu-coder program: its commands run directly, and the built program
// once for its exit codes.
#include "tools/menu_coder_tool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>

#include "menu/menu_decoder.h"
#include "platform/text/cp1251.h"
#include "platform/text/file_text.h"
#include "support/menu_test_support.h"
#include "support/skin_fixture.h"

namespace testing_support {
namespace {

using namespace menu;

class MenuCoderTest : public ::testing::Test {
 protected:
  MenuCoderTest() { dir.Write("pics/n.bmp", MakeKeyedBmp(3, 3, 0x123456)); }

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
  std::string menu = BarePairs() + "\r\n[" + Pairs("pics/n.bmp", "", "", "\xcf\xe5\xf1\xed\xff.mp3", 1, 2) + "]\n";
  for (int b = 0; b < 256; ++b) menu.push_back(static_cast<char>(b));  // the coder takes any bytes
  dir.Write("menu.txt", menu);
  ASSERT_EQ(Run({"encode", Path("menu.txt"), Path("tree.ini")}), kCoderDone) << err.str();
  const std::string coded = ReadFile(dir.path() / "tree.ini");
  EXPECT_EQ(coded.find_first_not_of("0123456789\r\n"), std::string::npos);
  EXPECT_EQ(ReadCodedFile(dir.dir() + "tree.ini"), menu);
  ASSERT_EQ(Run({"decode", "--raw", Path("tree.ini")}), kCoderDone) << err.str();
  EXPECT_EQ(out.str(), menu);
  ASSERT_EQ(Run({"decode", Path("tree.ini")}), kCoderDone) << err.str();
  EXPECT_EQ(out.str(), platform::Cp1251ToUtf8(menu));
}

// A UTF-8 text is stored in Windows-1251 when it fits, in UTF-8 after the
// mark when it does not; both read back as given, in the tool and the player.
TEST_F(MenuCoderTest, Utf8TextsRoundTripEitherWay) {
  const std::string mark(platform::kUtf8ByteOrderMark);
  dir.Write("pics/Ёлка.bmp", MakeKeyedBmp(3, 3, 0x123456));
  dir.Write("pics/été.bmp", MakeKeyedBmp(3, 3, 0x123456));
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
    EXPECT_EQ(out.str(), menu);
    ASSERT_EQ(Run({"check", "tree.ini"}), kCoderDone) << err.str();
    EXPECT_EQ(out.str(), "menu  pictures '' '' ''  at 0,0  1 item\n"
                         "  1  pictures '" + c.picture + "' '' ''  at 1,2  plays 'Песня.mp3'\n");
  }
}

TEST_F(MenuCoderTest, CheckListsTheTreeAsThePlayerBuildsIt) {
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
  EXPECT_EQ(err.str(), "");
}

TEST_F(MenuCoderTest, CheckReportsThePlayersFirstError) {
  const struct {
    const char* what;
    std::string menu;
    std::string message;
  } cases[] = {
      {"missing picture", BarePairs() + "[" + Pairs("pics/n.bmp", "pics/x.bmp", "", "", 1, 1) + "]",
       "Cannot open file pics/x.bmp"},
      {"bad place", "pict1=;pict2=;pict3=;music=;left=;top=0;", "'' is not a valid integer value"},
      {"unclosed group", BarePairs() + "[" + BarePairs(1, 1), "Menu text has an opening bracket without its closing one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("menu.txt", c.menu);
    ASSERT_EQ(Run({"encode", "menu.txt", "tree.ini"}), kCoderDone) << err.str();
    EXPECT_EQ(Run({"check", "tree.ini"}), kCoderProblem);
    EXPECT_EQ(err.str(), "menu-coder: tree.ini: " + c.message + "\n");
    EXPECT_EQ(out.str(), "");
  }
  // Picture names are relative to the current folder, as in the player.
  dir.Write("menu.txt", Pairs("n.bmp", "", "", "", 0, 0));
  ASSERT_EQ(Run({"encode", "menu.txt", "tree.ini"}), kCoderDone);
  EXPECT_EQ(Run({"check", "tree.ini"}), kCoderProblem);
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
  EXPECT_EQ(Run({"encode", "menu.txt", "no/such/folder/tree.ini"}), kCoderProblem);

  const std::vector<std::string> wrong[] = {
      {}, {"encode", "menu.txt"}, {"decode"}, {"check", "a", "b"}, {"code", "menu.txt", "tree.ini"},
      {"decode", "--raw"}, {"decode", "--rare", "tree.ini"}, {"check", "--raw", "tree.ini"},
  };
  for (const auto& args : wrong) {
    EXPECT_EQ(Run(args), kCoderUsage) << testing::PrintToString(args);
    EXPECT_NE(err.str().find("usage: menu-coder"), std::string::npos);
  }
  EXPECT_EQ(Run({"--help"}), kCoderDone);
  EXPECT_NE(out.str().find("usage: menu-coder"), std::string::npos);
}

TEST_F(MenuCoderTest, BuiltProgramGivesTheExitCodes) {
  const std::string program = std::string(PLAYER_APP_DIR) + "menu-coder";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
  dir.Write("menu.txt", BarePairs() + "[" + Pairs("pics/n.bmp", "", "", "a.wav", 1, 1) + "]");
  auto run = [&](const std::string& args) {
    const int status = std::system((program + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("encode menu.txt tree.ini"), 0);
  EXPECT_EQ(run("check tree.ini"), 0);
  EXPECT_EQ(run("decode tree.ini"), 0);
  EXPECT_EQ(run("check missing.ini"), 1);
  EXPECT_EQ(run("frobnicate"), 2);
}

}  // namespace
}  // namespace testing_support
