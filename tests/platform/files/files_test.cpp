#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <filesystem>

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
      {base + "\xef\xe0\xef\xea\xe0/\xd4\xe0\xe9\xeb.TXT", "cyrillic"},  // папка/Файл.TXT in Windows-1251
      {base + "skin/missing.bmp", "<none>"},
      {base + "folder.bmp", "<none>"},
      {"", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.content) << c.name;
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
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.dir() + "Skin\\Nothing.bmp");
  }
}

TEST(ExecutableDir, IsTheFolderOfTheRunningProgram) {
  const std::string dir = ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(dir + "test_platform_files"));
}

}  // namespace
}  // namespace platform
