// The menu's picture and media names are read from the run's base folder,
// not from the process's working folder; an absolute name is read as it is.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menu/menu_model.h"
#include "menu/menu_node.h"
#include "platform/errors.h"
#include "platform/media/media_device.h"
#include "support/menu_test_support.h"
#include "support/player/skin_fixture.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

enum class Stored { kInBase, kElsewhereByFullName, kNowhere };

struct NameCase {
  const char* what;
  Stored stored;
  const char* written;  // the picture's and the media's name in the menu, without extension
  const char* file;     // where the files are, below their folder
  const char* box;      // what start-up shows; "" when it starts
  const char* media_error;
};

TEST(BaseFolderTest, MenuPicturesAndMediaAreReadFromTheBaseNotTheWorkingFolder) {
  const NameCase cases[] = {
      {"relative", Stored::kInBase, "menu/item", "menu/item", "", ""},
      {"relative, other case and separators", Stored::kInBase, "Menu\\ITEM", "menu/item", "", ""},
      {"absolute, outside the base", Stored::kElsewhereByFullName, "item", "item", "", ""},
      // A name that is nowhere is named in the error as the menu writes it.
      {"missing", Stored::kNowhere, "menu/item", "", "Cannot open file menu/item.bmp", "the file does not exist"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerFixture fixture;
    fixture.WriteSkin(DefaultSkinLines());
    TempDir base;
    TempDir other;
    TempDir working;
    const TempDir& holder = c.stored == Stored::kElsewhereByFullName ? other : base;
    const std::string prefix = c.stored == Stored::kElsewhereByFullName ? other.dir() : "";
    if (c.stored != Stored::kNowhere) {
      holder.Write(std::string(c.file) + ".bmp", MakeKeyedBmp(20, 15, 0x1A2B3C));
      WriteToneWav(holder.path() / (std::string(c.file) + ".wav"), 500);
    }
    const std::string picture = prefix + c.written + ".bmp";
    const std::string media = prefix + c.written + ".wav";
    fixture.WriteMenu(std::string(kEmptyMenu) + "[" + Pairs(picture, picture, picture, media, 10, 20) + "]");
    fixture.options.base_folder = base.dir();
    // The working folder holds nothing; the files would be found there if
    // it were used, as the program folder holds none either.
    const CurrentFolder in_working(working.path());

    const bool started = fixture.Start();
    EXPECT_EQ(started, std::string(c.box).empty());
    if (started) {
      EXPECT_TRUE(fixture.display.Boxes().empty());
      ASSERT_EQ(fixture.run->Menu()->Level().Count(), 1);
      EXPECT_EQ(fixture.run->Menu()->Level().Child(0)->media, media);
    } else {
      ASSERT_EQ(fixture.display.Boxes().size(), 1u);
      EXPECT_EQ(fixture.display.Boxes()[0], c.box);
    }

    const auto system = platform::CreateGstMediaSystem(base.dir());
    try {
      EXPECT_GT(system->Open(media)->Length(), 0);
      EXPECT_STREQ("", c.media_error);
    } catch (const platform::MediaError& error) {
      EXPECT_STREQ(error.what(), c.media_error);
    }
  }
}

}  // namespace
}  // namespace testing_support
