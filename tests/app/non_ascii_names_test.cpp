// A program folder whose path holds letters outside Windows-1251, and
// player.ini written either in Windows-1251 or in UTF-8 after the byte
// order mark, on the in-memory display.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "platform/text/file_text.h"
#include "support/player/skin_fixture.h"

namespace testing_support {
namespace {

constexpr std::uint32_t kPlayColour = 0x0000AA;
constexpr std::uint32_t kPauseColour = 0x00AA00;

TEST(NonAsciiNames, SkinNamesResolveFromEitherEncodingInAFolderOutsideWindows1251) {
  const std::string mark(platform::kUtf8ByteOrderMark);
  const struct {
    const char* what;
    std::string mark;
    std::string play;   // line 3, the play button's idle look
    std::string pause;  // line 5, the pause button's idle look
  } cases[] = {
      // Another case, and a neighbour that differs only in its accent.
      {"UTF-8 after the mark", mark, "skin/JOSÉ.BMP", "skin\\josè.bmp"},
      // "Пуск" and "СТОП", with a Windows separator and another case.
      {"Windows-1251", "", "skin\\\xcf\xf3\xf1\xea.bmp", "SKIN/\xd1\xd2\xce\xcf.BMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerFixture fixture("Été");
    ASSERT_NE(fixture.dir.dir().find("Été"), std::string::npos);
    fixture.WriteSkin(DefaultSkinLines());
    fixture.dir.Write("skin/josé.bmp", MakeKeyedBmp(SkinSize(3).width, SkinSize(3).height, kPlayColour));
    fixture.dir.Write("skin/josè.bmp", MakeKeyedBmp(SkinSize(5).width, SkinSize(5).height, kPauseColour));
    fixture.dir.Write("skin/пуск.bmp", MakeKeyedBmp(SkinSize(3).width, SkinSize(3).height, kPlayColour));
    fixture.dir.Write("skin/стоп.bmp", MakeKeyedBmp(SkinSize(5).width, SkinSize(5).height, kPauseColour));
    auto lines = DefaultSkinLines();
    lines[3] = c.play;
    lines[5] = c.pause;
    fixture.dir.Write("player.ini", c.mark + JoinLines(lines, "\r\n"));

    ASSERT_TRUE(fixture.Start());
    fixture.Pump();
    EXPECT_TRUE(fixture.display.Boxes().empty()) << fixture.display.Boxes()[0];
    const int window = fixture.run->Main()->WindowId();
    EXPECT_EQ(fixture.display.PixelAt(window, 12, 152), kPlayColour);
    EXPECT_EQ(fixture.display.PixelAt(window, 32, 152), kPauseColour);
  }
}

// The box names the path as the system has it, every letter kept.
TEST(NonAsciiNames, MissingPictureBoxQuotesThePathInUtf8) {
  PlayerFixture fixture("Été");
  fixture.WriteSkin(DefaultSkinLines());
  auto lines = DefaultSkinLines();
  lines[20] = "skin/josé.bmp";
  fixture.dir.Write("skin/josè.bmp", MakeKeyedBmp(6, 9, kPlayColour));  // a neighbour is no match
  fixture.dir.Write("player.ini", std::string(platform::kUtf8ByteOrderMark) + JoinLines(lines));
  EXPECT_TRUE(fixture.Start());
  ASSERT_EQ(fixture.display.Boxes().size(), 1u);
  EXPECT_EQ(fixture.display.Boxes()[0],
            "графический файл по пути " + fixture.dir.dir() + "skin/josé.bmp не найден приложение будет закрыто");
}

}  // namespace
}  // namespace testing_support
