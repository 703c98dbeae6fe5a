#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/errors.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::TempDir;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("Skin/Play.BMP", std::string("play"));
    dir.Write("skin/other.bmp", std::string("other lower"));
    dir.Write("Skin/other.bmp", std::string("other upper"));
    dir.Write("Папка/Файл.txt", std::string("cyrillic"));
    dir.Write("été.txt", std::string("summer"));
    dir.Write("Cafe\u0301.txt", std::string("decomposed"));  // as some systems write "é"
    std::filesystem::create_directories(dir.path() / "folder.bmp");
  }
  std::string Read(const std::string& name) {
    auto bytes = ReadFileBytes(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
  }
  TempDir dir;
};

TEST_F(FilesTest, NamesResolveWithBackslashesAndOtherCase) {
  const std::string base = dir.dir();
  const struct {
    std::string name;
    std::string content;
  } cases[] = {
      {base + "Skin/Play.BMP", "play"},
      {base + "skin/play.bmp", "play"},
      {base + "SKIN\\PLAY.bmp", "play"},
      {base + "skin/other.bmp", "other lower"},  // exact name wins
      {base + "Skin/other.bmp", "other upper"},
      {base + "SKIN/OTHER.BMP", "other upper"},  // first in sorted order: "Skin" < "skin"
      {base + "папка\\ФАЙЛ.TXT", "cyrillic"},
      {base + "ÉTÉ.TXT", "summer"},
      {base + "CAFÉ.TXT", "decomposed"},
      {base + "\xef\xe0\xef\xea\xe0/\xd4\xe0\xe9\xeb.txt", "<none>"},  // папка/Файл.txt in Windows-1251: no UTF-8 name
      {base + "skin/missing.bmp", "<none>"},
      {base + "folder.bmp", "<none>"},
      {"", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.content) << c.name;
}

// Two folders whose names differ in one accent are two folders: a name
// finds its own, in any case, and never its neighbour's.
TEST_F(FilesTest, SiblingsThatDifferInAnAccentStayApart) {
  dir.Write("d/josé/a.txt", std::string("acute"));
  dir.Write("d/josè/a.txt", std::string("grave"));
  const std::string base = dir.dir();
  const struct {
    std::string name;
    std::string content;
  } cases[] = {
      {base + "d/josé/a.txt", "acute"},   {base + "d/josè/a.txt", "grave"},  {base + "D\\JOSÉ\\A.TXT", "acute"},
      {base + "D\\JOSÈ\\A.TXT", "grave"}, {base + "d/jose/a.txt", "<none>"}, {base + "d/jos?/a.txt", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.content) << c.name;
  EXPECT_EQ(ResolveFileName(base + "D/JOSÉ/A.TXT"), base + "d/josé/a.txt");
}

TEST_F(FilesTest, FileExistsOnlyForRegularFiles) {
  EXPECT_TRUE(FileExists(dir.dir() + "skin\\PLAY.bmp"));
  EXPECT_FALSE(FileExists(dir.dir() + "folder.bmp"));
  EXPECT_FALSE(FileExists(dir.dir()));
  EXPECT_FALSE(FileExists(dir.dir() + "nothing"));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(FilesTest, ReadOrThrowQuotesTheNameAsGiven) {
  try {
    ReadFileOrThrow(dir.dir() + "Skin\\Nothing.bmp");
    FAIL();
  } catch (const FileOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.dir() + "Skin\\Nothing.bmp");
  }
}

// One buffer for many files: each read gives that file alone, whatever the
// buffer held before; what is no regular file is refused at once (a FIFO
// without a writer would otherwise block the read).
TEST_F(FilesTest, ReadingIntoABufferUsedAgain) {
  const std::string big(100000, 'x');
  dir.Write("big.bin", big);
  dir.Write("empty.bin", std::string());
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.bin").c_str(), 0600), 0);
  std::vector<std::uint8_t> buffer;
  auto read = [&](const std::string& name) {
    ReadFileOrThrow(dir.dir() + name, buffer);
    return std::string(buffer.begin(), buffer.end());
  };
  EXPECT_EQ(read("Skin/other.bmp"), "other upper");
  EXPECT_EQ(read("big.bin"), big);
  EXPECT_EQ(read("SKIN\\play.bmp"), "play");
  EXPECT_EQ(read("empty.bin"), "");
  EXPECT_EQ(read("big.bin"), big);
  EXPECT_THROW(read("pipe.bin"), FileOpenError);
  EXPECT_THROW(read("folder.bmp"), FileOpenError);
  EXPECT_EQ(Read(dir.dir() + "pipe.bin"), "<none>");
}

TEST(ExecutableDir, IsTheFolderOfTheRunningProgram) {
  const std::string dir = ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(dir + "test_platform_files"));
}

}  // namespace
}  // namespace platform
