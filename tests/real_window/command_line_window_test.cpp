// The real player's command line and the window the desktop sees: help and
// version without a display, usage errors, a skin from another folder, and
// the window's title, class and icon.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/test_support.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

using skin::Element;

constexpr char kAppId[] = "net.skinplayer.SkinPlayer";

// The player run to its end with no display at all.
ProgramRun RunWithoutDisplay(const std::vector<std::string>& args, StandardError errors) {
  std::vector<std::string> argv = {PLAYER_APP_DIR "player"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, errors, std::vector<std::string>{"PATH=/usr/bin:/bin"});
}

TEST(PlayerCommandLine, AnswersHelpAndVersionWithoutADisplay) {
  const ProgramRun help = RunWithoutDisplay({"--help"}, StandardError::kDropped);
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the very start, so this asks for a prefix: anything
  // printed before the usage line fails the test.
  EXPECT_EQ(help.output.rfind("Usage: player", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("--skin DIR"), std::string::npos) << help.output;

  const ProgramRun version = RunWithoutDisplay({"--version"}, StandardError::kDropped);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("Skin Player ", 0), 0u) << version.output;
}

TEST(PlayerCommandLine, RefusesWhatItCannotUseOnStandardErrorWithStatus2) {
  TempDir dir;
  dir.Write("not-a-skin/readme.txt", "x");
  const struct {
    std::vector<std::string> args;
    std::string message;
    // Whether the usage text must appear too: a malformed command line gets it, a folder that
    // cannot be used gets the message without it.
    bool usage;
  } cases[] = {
      {{"--bogus"}, "player: unknown option: --bogus\n", true},
      {{"--skin"}, "player: option --skin needs a folder\n", true},
      {{"--skin", dir.dir() + "nowhere"}, "player: skin folder not found: " + dir.dir() + "nowhere\n", false},
      {{"--skin", dir.dir() + "not-a-skin"},
       "player: no player.ini in the skin folder " + dir.dir() + "not-a-skin\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Nothing on standard output; everything said on standard error.
    const ProgramRun quiet = RunWithoutDisplay(c.args, StandardError::kDropped);
    EXPECT_EQ(quiet.status, 2);
    EXPECT_EQ(quiet.output, "");
    // This run captures standard error into the same output field, so it takes the first run, with
    // standard error dropped, to show that standard output is empty.
    const ProgramRun run = RunWithoutDisplay(c.args, StandardError::kCaptured);
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << run.output;
    EXPECT_EQ(run.output.find("Usage: player") != std::string::npos, c.usage) << run.output;
  }
}

// The program alone in one folder, the skin in another named by --skin, the
// player started from the root folder: the skin's pictures and the menu's
// relative names come from the skin's folder.
TEST(PlayerCommandLine, RunsTheSkinInTheFolderItIsGiven) {
  TempDir program;
  RealPlayer player;
  // Both files go into the skin's folder and the menu names them without a path, so a lookup
  // relative to the program's folder or the working directory would find neither.
  player.skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, RealPlayer::kItemColour));
  WriteToneWav(player.skin.dir.path() / "tone.wav", 3000, 8000);
  player.program_dir = program.dir();
  player.args = {"--skin", player.skin.dir.dir()};
  ASSERT_TRUE(player.Start(std::string(kEmptyMenu) + "[" +
                           Pairs("item.bmp", "item.bmp", "item.bmp", "tone.wav", 150, 20) + "]"))
      << player.exit_report;
  EXPECT_EQ(player.geometry.width, player.skin.PlaceOf(Element::kBackground).width);
  ASSERT_TRUE(player.WaitForPixel(RealPlayer::kOneItem, RealPlayer::kItemColour, 15000)) << "the item is not shown";
  EXPECT_EQ(player.PixelOf(Element::kBackground), PictureColour(Element::kBackground));

  player.Click(RealPlayer::kOneItem);
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, skin::kActiveLook, 5000))
      << "the relative media name is not played";
  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

// The numbers of a 32-bit cardinal property as xprop prints them.
std::vector<unsigned long> Cardinals(const std::string& xprop_line) {
  std::vector<unsigned long> numbers;
  const auto eq = xprop_line.find('=');
  // A line without '=' gives an empty list; the icon test then fails at its first size check and
  // not while parsing.
  if (eq == std::string::npos) return numbers;
  std::istringstream values(xprop_line.substr(eq + 1));
  // Base 0 takes decimal and 0x numbers, and stoul skips the blank after each comma: "= 16, 16, 0"
  // gives 16, 16, 0.
  for (std::string value; std::getline(values, value, ',');) numbers.push_back(std::stoul(value, nullptr, 0));
  return numbers;
}

TEST(PlayerWindowIdentity, HasTheTitleClassAndIconOfTheDesktopEntry) {
  RealPlayer player;
  ASSERT_TRUE(player.Start(kEmptyMenu)) << player.exit_report;
  const std::string& id = player.geometry.id;
  const auto names = RunWithDisplay(player.x.Display(), {"xprop", "-id", id, "WM_CLASS", "_NET_WM_NAME"});
  ASSERT_TRUE(names);
  EXPECT_NE(names->find(std::string("WM_CLASS(STRING) = \"") + kAppId + "\", \"" + kAppId + "\""), std::string::npos)
      << *names;
  EXPECT_NE(names->find("_NET_WM_NAME(UTF8_STRING) = \"Skin Player\""), std::string::npos) << *names;

  // The 32c format makes xprop print unsigned decimals separated by commas, the form Cardinals
  // splits.
  const auto icon =
      RunWithDisplay(player.x.Display(), {"xprop", "-id", id, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
  ASSERT_TRUE(icon);
  const std::vector<unsigned long> cardinals = Cardinals(*icon);
  std::map<unsigned long, unsigned long> opaque_pixels;  // by size
  // The property holds icons end to end, each as width, height and then width * height pixels. A
  // 16 x 16 icon fills 2 + 256 = 258 values, so the next one starts at 258. The condition keeps
  // both size values inside the list.
  for (std::size_t at = 0; at + 2 <= cardinals.size();) {
    const unsigned long width = cardinals[at], height = cardinals[at + 1];
    // Only square icons pass, which lets the width alone serve as the map's key.
    ASSERT_EQ(width, height) << "at " << at;
    // Must come before the pixel loop, which indexes the list unchecked.
    ASSERT_LE(at + 2 + width * height, cardinals.size()) << "an icon runs past the property's end";
    unsigned long& opaque = opaque_pixels[width];
    // A pixel is ARGB with alpha in the top byte: 0xFF102030 >> 24 is 0xFF and counts as 1,
    // 0x80102030 gives 0x80 and counts as 0.
    for (unsigned long i = 0; i < width * height; ++i) opaque += (cardinals[at + 2 + i] >> 24) == 0xFF;
    at += 2 + width * height;
  }
  for (unsigned long size : {16ul, 32ul, 48ul, 64ul}) {
    // Looked up with count first, since operator[] would insert a missing size with 0.
    ASSERT_TRUE(opaque_pixels.count(size)) << "no " << size << " x " << size << " icon in " << icon->substr(0, 200);
    // More than a quarter must be fully opaque: at 16 x 16 that is at least 65 of 256 pixels.
    EXPECT_GT(opaque_pixels[size], size * size / 4) << "the " << size << " x " << size << " icon is mostly clear";
  }
}

}  // namespace
}  // namespace testing_support
