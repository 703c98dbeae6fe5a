// skin-tool: the exact lines check prints for small broken skins, the exit
// codes, every rendered state's pixels, the same pixels from the running
// player, and explain on the demo.
#include "tools/skin_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/main_window.h"
#include "menu/menu_encoder.h"
#include "platform/files/files.h"
#include "support/menu_test_support.h"
#include "support/player/scripted_media.h"
#include "support/player/skin_fixture.h"
#include "support/raster_fixtures.h"
#include "support/tone_wav.h"
#include "tools/png_file.h"
#include "tools/skin_render.h"

namespace {

using testing_support::CurrentFolder;
using testing_support::DefaultSkinLines;
using testing_support::MakeKeyedBmp;
using testing_support::Pairs;
using testing_support::PlayerFixture;
using testing_support::SkinColour;

// What one run of the tool leaves behind. Tests compare these values directly, so wording, order
// and exit code can each be pinned on its own.
struct ToolRun {
  int code;
  // Split at newlines with the newline removed, so a final newline adds no empty entry and back()
  // is the last printed line.
  std::vector<std::string> lines;  // standard output, line by line
  std::string err;
};

// Runs the tool inside the test process, with string streams in place of the console. The working
// folder is read at the moment of the call, so a CurrentFolder made just before a call changes
// where menu names are looked up.
ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  // As skin-tool is run: from the working folder.
  const int code = skin_tool::RunSkinTool(args, platform::WorkingFolder(), out, err);
  // The lines start empty and are filled below from the captured output; the error text is kept
  // whole.
  ToolRun run{code, {}, err.str()};
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

// The menu of the tests: item 1 a leaf, item 2 a submenu of two leaves.
struct MenuPicture {
  const char* name;
  std::uint32_t colour;
};
// The three entries follow the order of WriteMenuPictures: _n at index 0, _h at 1, _s at 2. In
// kStates index 0 is the idle look, 1 the hovered one and 2 the selected one, so these colours
// tell both the item and its look.
constexpr std::uint32_t kItem1[3] = {0x2060A0, 0x30A060, 0xA03060};
constexpr std::uint32_t kItem2[3] = {0x4070B0, 0x50B070, 0xB05070};
constexpr std::uint32_t kItem21[3] = {0x6080C0, 0x70C080, 0xC07080};
constexpr std::uint32_t kItem22[3] = {0x8090D0, 0x90D090, 0xD09090};

// Builds one bracketed menu item. Children are placed before the closing bracket, which is what
// makes them sub-items; text put after the bracket would be a sibling or a stray. The three
// picture names come from the prefix and must match the files WriteMenuPictures wrote.
std::string Item(const std::string& prefix, const std::string& music, int left, int top,
                 const std::string& children = "") {
  return "[" + Pairs(prefix + "_n.bmp", prefix + "_h.bmp", prefix + "_s.bmp", music, left, top) + children + "]";
}

// Names 15 files in all: four items with three pictures each make 12, and the three leaves add one
// media file each. The hint test relies on that count. Item 2 has empty music and is no fault,
// because it opens a submenu.
std::string TestMenu() {
  return std::string(testing_support::kEmptyMenu) + Item("m1", "one.wav", 20, 20) +
         Item("m2", "", 60, 20, Item("m21", "two.wav", 20, 60) + Item("m22", "three.wav", 60, 60));
}

// A key-coloured frame, then a ring smoothed toward the key, around `colour`.
std::vector<std::uint8_t> FringedBmp(int width, int height, std::uint32_t colour) {
  // The near-key ring is one pixel wide, one pixel in from the edge, so it holds 2(w-2) + 2(h-2) -
  // 4 pixels. A 30 by 20 picture gives 56 + 36 - 4 = 88 and a 16 by 17 one gives 28 + 30 - 4 = 54,
  // the counts the two anti-aliasing cases expect.
  return testing_support::MakeBmp(width, height, [=](int x, int y) -> std::uint32_t {
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return testing_support::kKey;
    if (x == 1 || y == 1 || x == width - 2 || y == height - 2) return 0xE020E0;
    return colour;
  });
}

// Gives each test a fresh, complete skin: player.ini with its pictures, menu, menu pictures, media
// and help page. Tests then damage one thing at a time, so whatever check prints comes from that
// damage.
class SkinToolTest : public ::testing::Test {
 public:
  // The members are built before this body runs, so the working folder is already the skin's
  // folder while the files are written.
  SkinToolTest() {
    skin.WriteSkin(DefaultSkinLines());
    WriteMenuPictures("m1", kItem1);
    WriteMenuPictures("m2", kItem2);
    WriteMenuPictures("m21", kItem21);
    WriteMenuPictures("m22", kItem22);
    // All three leaves need a real sound here, since check looks inside media files and not just
    // for their names.
    for (const char* media : {"one.wav", "two.wav", "three.wav"})
      testing_support::WriteToneWav(skin.dir.path() / media, 200);
    skin.dir.Write("Help.html", "<p>Help</p>");
    skin.WriteMenu(TestMenu());
  }

  // The array reference accepts exactly three colours, one for each suffix. All pictures are 30 by
  // 20, which the overlap, window-edge and probe numbers further down depend on.
  void WriteMenuPictures(const std::string& prefix, const std::uint32_t (&colours)[3]) {
    const char* looks[] = {"_n.bmp", "_h.bmp", "_s.bmp"};
    for (int look = 0; look < 3; ++look) skin.dir.Write(prefix + looks[look], MakeKeyedBmp(30, 20, colours[look]));
  }

  std::string Dir() const { return skin.dir.path().string(); }
  ToolRun Check() { return RunTool({"check", Dir()}); }

  // Must stay declared before the folder guard below: members are built in order of declaration,
  // and the guard needs this fixture's path. Destruction runs the other way, so the guard goes
  // first, while the folder still exists.
  PlayerFixture skin;
  // Menu names are taken from the working folder, so the tests stand in the
  // skin's folder as an author would.
  CurrentFolder here{skin.dir.path()};
};

TEST_F(SkinToolTest, ASkinThePlayerStartsWithHasNoProblems) {
  // Starts the player itself on the untouched skin before asking check. Without this agreement the
  // cases below could not blame their lines on the damage they do.
  ASSERT_TRUE(skin.Start());
  skin.Pump();
  ASSERT_TRUE(skin.display.Boxes().empty());
  const ToolRun run = Check();
  EXPECT_EQ(run.code, skin_tool::kToolDone);
  EXPECT_EQ(run.lines, std::vector<std::string>{"no problems"});
}

// One or two faults per skin, and every line check prints for them.
struct BrokenSkin {
  const char* name;
  // Changes to the lines reach the disk only when the function calls Rewrite. Cases that touch
  // just the menu or media leave the parameter unnamed and keep the skin files the fixture wrote.
  std::function<void(SkinToolTest&, std::vector<std::string>& lines)> damage;
  // The complete output in printing order. The last entry must be the summary, because the test
  // works out the expected exit code from it.
  std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name for the
// parameter, where it would otherwise dump the struct's bytes.
void PrintTo(const BrokenSkin& skin, std::ostream* out) { *out << skin.name; }

// The skin folder is removed first because the fixture has already written every picture there; a
// skipped one would otherwise still be found. Anything a case puts into skin/ itself must
// therefore be written after this call.
void Rewrite(SkinToolTest& test, const std::vector<std::string>& lines, const std::vector<int>& skip = {}) {
  std::filesystem::remove_all(test.skin.dir.path() / "skin");
  test.skin.WriteSkin(lines, skip);
}

// Has to be defined above kBrokenSkins. Both are initialised at run time, in order of definition
// within the file, and the table appends this string to one of its messages.
const std::string kLooksWarning =
    "; the player draws one over the other without clearing, so the larger one is cut to the first and the "
    "smaller one leaves the other showing around it";

const BrokenSkin kBrokenSkins[] = {
    {"TwoMissingPictures",
     [](SkinToolTest& t, std::vector<std::string>& lines) { Rewrite(t, lines, {4, 20}); },
     {"line 5: the play button's lit picture 'skin/line4.bmp': not found",
      "line 21: the digit 3 picture 'skin/line20.bmp': not found", "2 problems, 0 warnings"}},
    // Names as written on Windows: "\\" between folders, another letter case,
    // Windows-1251 letters; they are printed in UTF-8.
    {"WindowsNames",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       // Differs from the real skin/line3.bmp in separator and letter case. It is missing from the
       // expected output, so check must resolve it as the same file.
       lines[3] = "SKIN\\LINE3.BMP";
       // The literal is split before the 3 because a hex escape takes in all hex digits that
       // follow it. The first byte is a capital letter while the file written below starts with
       // the small one, so case folding is tested beyond ASCII too.
       lines[20] = "skin\\\xd6\xe8\xf4\xf0\xe0" "3.bmp";
       // No file of this name is written, which makes it the one fault of the case and shows how
       // the bytes are printed.
       lines[21] = "skin\\\xed\xe5\xf2.bmp";
       Rewrite(t, lines);
       // Written after Rewrite, which clears the skin folder, and under the UTF-8 name that the
       // Windows-1251 line has to lead to.
       t.skin.dir.Write("skin/цифра3.bmp", MakeKeyedBmp(6, 9, SkinColour(20)));
       t.skin.dir.Write("art/m1_n.bmp", MakeKeyedBmp(30, 20, kItem1[0]));
       // The two empty picture names bring no message; only the names that are filled in are
       // looked up, here again in another letter case.
       t.skin.WriteMenu(std::string(testing_support::kEmptyMenu) + "[" +
                        Pairs("ART\\M1_N.BMP", "", "", "ONE.WAV", 20, 20) + "]");
     },
     {"line 22: the digit 4 picture 'skin\\нет.bmp': not found", "1 problem, 0 warnings"}},
    {"NumberLineNotAnInteger",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       lines[30] = "4x0";
       Rewrite(t, lines);
     },
     {"line 31: the pause button's top: '4x0' is not a valid integer value", "1 problem, 0 warnings"}},
    {"ShortFile",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       lines.resize(60);
       Rewrite(t, lines);
     },
     {"player.ini: 60 lines, the player needs 69: List index out of bounds (67)", "1 problem, 0 warnings"}},
    {"NegativeSplashAndAPictureWithNoDecoder",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       // A well-formed integer, so this tests the separate rule that the splash time may not be
       // negative.
       lines[0] = "-5";
       lines[11] = "skin/help.png";
       Rewrite(t, lines);
       // The content is a valid BMP under a .png name. The expected error is about the extension,
       // so the decoder is chosen by name and good content does not help.
       t.skin.dir.Write("skin/help.png", MakeKeyedBmp(4, 4, 0x123456));
     },
     {"line 1: the splash's time in milliseconds: '-5' is not a valid splash duration: it is negative",
      "line 12: the help button picture 'skin/help.png' cannot be decoded: Unknown picture file extension (.png)",
      "2 problems, 0 warnings"}},
    {"DamagedSkinPicture",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       Rewrite(t, lines);
       // These 15 bytes cover the 14-byte BMP file header but not the bitmap header after it,
       // hence the error about the bitmap header. The shorter text in the last case fails one step
       // earlier.
       t.skin.dir.Write("skin/line14.bmp", std::string("BM not a bitmap"));
     },
     {"line 15: the position track picture 'skin/line14.bmp' cannot be decoded: "
      "BMP: bitmap header ends early",
      "1 problem, 0 warnings"}},
    {"MenuPictureNotDecodedAndMediaMissing",
     [](SkinToolTest& t, std::vector<std::string>&) {
       // Picture and media of the same item are both broken, to show that the first fault does not
       // hide the second, and that a nested item is named by its path, 2 then 2.
       t.skin.dir.Write("bad.png", std::string("x"));
       std::filesystem::remove(t.skin.dir.path() / "three.wav");
       t.skin.WriteMenu(std::string(testing_support::kEmptyMenu) + Item("m1", "one.wav", 20, 20) +
                        Item("m2", "", 60, 20,
                             Item("m21", "two.wav", 20, 60) + "[" + Pairs("bad.png", "", "", "three.wav", 60, 60) +
                                 "]"));
     },
     {"menu item 2 \u203a 2: picture 'bad.png' cannot be decoded: Unknown picture file extension (.png)",
      "menu item 2 \u203a 2: media file 'three.wav': not found", "2 problems, 0 warnings"}},
    {"MenuPictureMissingAndNoMedia",
     [](SkinToolTest& t, std::vector<std::string>&) {
       // A leaf without music is a problem, unlike item 2 of the usual menu, which also has none
       // but opens a submenu.
       t.skin.WriteMenu(std::string(testing_support::kEmptyMenu) + "[" + Pairs("gone.bmp", "", "", "", 20, 20) + "]");
     },
     {"menu item 1: picture 'gone.bmp': not found (Cannot open file gone.bmp)",
      "menu item 1: names no media file to play", "2 problems, 0 warnings"}},
    {"MenuPlaceNotAnInteger",
     [](SkinToolTest& t, std::vector<std::string>&) {
       // Item 2 is written out by hand because Pairs takes the place as integers and could not
       // produce abc. The picture is still checked although the item's place cannot be read.
       t.skin.WriteMenu(std::string(testing_support::kEmptyMenu) + Item("m1", "one.wav", 20, 20) +
                        "[pict1=gone.bmp;pict2=;pict3=;music=;left=abc;top=0;]");
     },
     {"menu item 2: picture 'gone.bmp': not found (Cannot open file gone.bmp)",
      "tree.ini: menu item 2: 'abc' is not a valid integer value", "2 problems, 0 warnings"}},
    {"MenuTextAfterAnItem",
     [](SkinToolTest& t, std::vector<std::string>&) {
       // The parser's error is prefixed with the last item read before it, which tells an author
       // where in the text to look.
       t.skin.WriteMenu(std::string(testing_support::kEmptyMenu) + Item("m1", "one.wav", 20, 20) + " stray");
     },
     {"tree.ini: after menu item 1: Menu text has text after an item that is not a bracketed sub-item: 'stray'",
      "1 problem, 0 warnings"}},
    {"MenuFileMissing",
     [](SkinToolTest& t, std::vector<std::string>&) { std::filesystem::remove(t.skin.dir.path() / "tree.ini"); },
     {"tree.ini: File not found", "1 problem, 0 warnings"}},
    {"MenuFileNotCoded",
     [](SkinToolTest& t, std::vector<std::string>&) { t.skin.dir.Write("tree.ini", std::string("x1")); },
     {"tree.ini: 'x' is not a valid integer value", "1 problem, 0 warnings"}},
    {"SkinNamesAndNumbersThatEndWithABlank",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       lines[3] += " ";
       lines[30] += "\t";
       Rewrite(t, lines);
     },
     {"line 31: the pause button's top: '150\t' is not a valid integer value; the line ends with a blank",
      "line 4: the play button's idle picture 'skin/line3.bmp ': not found; the name ends with a blank",
      "2 problems, 0 warnings"}},
    {"LinesPastTheLast",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       // Adds four lines to the 69, giving 73 and the range 70 to 73. The message quotes the first
       // three and then an ellipsis. The empty line among them counts because text follows it.
       for (const char* extra : {"200", "", "x", "y"}) lines.push_back(extra);
       Rewrite(t, lines);
     },
     {"warning: player.ini: 73 lines, the player reads 69: lines 70\u201373 ('200', '', 'x', ...) are not read; a "
      "line added or split above moves every line after it",
      "no problems, 1 warning"}},
    {"BlankLinesPastTheLastAreHarmless",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       lines.insert(lines.end(), {"", " "});
       Rewrite(t, lines);
     },
     {"no problems"}},
    {"AntiAliasedSkinPictures",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       Rewrite(t, lines);
       // The close button is drawn whole, key colour and all: no fringe there.
       for (const int line : {3, 16}) {
         // Keeps the picture's normal size, so that the fringe is the only thing changed and no
         // warning about differing sizes joins it.
         const testing_support::Size size = testing_support::SkinSize(line);
         t.skin.dir.Write("skin/line" + std::to_string(line) + ".bmp",
                          FringedBmp(size.width, size.height, SkinColour(line)));
       }
     },
     {"warning: line 4: the play button's idle picture 'skin/line3.bmp': 54 pixels next to the key colour #FF00FF "
      "are close to it but not equal: anti-aliased edges show as a coloured fringe",
      "no problems, 1 warning"}},
    {"NoHelpPage",
     [](SkinToolTest& t, std::vector<std::string>&) { std::filesystem::remove(t.skin.dir.path() / "Help.html"); },
     {"warning: Help.html: not found; the help button then shows nothing", "no problems, 1 warning"}},
    {"MediaThePlayerCannotPlay",
     [](SkinToolTest& t, std::vector<std::string>&) {
       // The two files fail in different ways: plain text is not recognised as media at all, while
       // the JPEG below is recognised but has no length. Both keep a .wav name, so the verdict
       // comes from the content.
       t.skin.dir.Write("one.wav", std::string("a text, not a sound"));
       t.skin.dir.Write("two.wav", raster_fixtures::EncodeJpeg(4, 4, std::vector<std::uint32_t>(16, 0x336699)));
     },
     {"menu item 1: media file 'one.wav': it is not a media file",
      "menu item 2 \u203a 1: media file 'two.wav': the media system finds no length in it",
      "2 problems, 0 warnings"}},
    {"MenuNamesThatEndWithABlank",
     [](SkinToolTest& t, std::vector<std::string>&) {
       // With the blank at its end the extension is no longer .bmp, which is why the bracketed
       // reason speaks of an unknown extension and not of a file that cannot be opened.
       t.skin.WriteMenu(std::string(testing_support::kEmptyMenu) + "[" +
                        Pairs("m1_n.bmp ", "m1_h.bmp", "m1_s.bmp", "one.wav ", 20, 20) + "]");
     },
     {"menu item 1: picture 'm1_n.bmp ': not found (Unknown picture file extension (.bmp )); the name ends with a "
      "blank",
      "menu item 1: media file 'one.wav ': not found; the name ends with a blank", "2 problems, 0 warnings"}},
    {"AntiAliasedMenuPicture",
     [](SkinToolTest& t, std::vector<std::string>&) { t.skin.dir.Write("m1_n.bmp", FringedBmp(30, 20, kItem1[0])); },
     {"warning: menu item 1: picture 'm1_n.bmp': 88 pixels next to the key colour #FF00FF are close to it but not "
      "equal: anti-aliased edges show as a coloured fringe",
      "no problems, 1 warning"}},
    {"ButtonLooksOfTwoSizes",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       // Must be set before Rewrite, which writes the pictures in these sizes. Picture 4 becomes
       // 20 by 20 while its partner, picture 3, stays 16 by 17.
       t.skin.sizes[4] = {20, 20};
       Rewrite(t, lines);
     },
     {"warning: lines 4\u20135: the play button's two pictures differ in size (16\u00d717 and 20\u00d720)" +
          kLooksWarning,
      "no problems, 1 warning"}},
    {"ElementsOutsideTheWindow",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       // The button is 18 wide, so from 295 it reaches 313 and crosses the right edge at 300:
       // partly outside.
       lines[35] = "295";
       // The left edge at 400 is already past 300, so no part of the button can show: wholly
       // outside.
       lines[41] = "400";
       Rewrite(t, lines);
     },
     {"warning: lines 36\u201337: the help button at 295, 5 (18\u00d717) lies partly outside the 300\u00d7200 window",
      "warning: lines 42\u201343: the close button at 400, 5 (17\u00d714) lies wholly outside the 300\u00d7200 window",
      "no problems, 2 warnings"}},
    {"ThumbTallerThanTheRoomAboveTheTrack",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       // The thumb is now 40 high and the next line moves the track's top to 5. The track spans
       // 150 to 260 of a 300-wide window, so the thumb's overhang can only be vertical.
       t.skin.sizes[15] = {10, 40};
       lines[40] = "5";
       Rewrite(t, lines);
     },
     {"warning: lines 15\u201316: the thumb (10\u00d740), on its way along the track, lies partly outside the "
      "300\u00d7200 window",
      "no problems, 1 warning"}},
    {"MenuItemsOverlapAndOneIsOutside",
     [](SkinToolTest& t, std::vector<std::string>&) {
       // Item 1 covers 20 to 50 by 20 to 40 and item 2 starts at 40, 30, so they share a 10 by 10
       // corner. Item 3 would reach 310, 210, past both the right and the bottom edge. Window
       // warnings are listed before overlaps.
       t.skin.WriteMenu(std::string(testing_support::kEmptyMenu) + Item("m1", "one.wav", 20, 20) +
                        Item("m2", "two.wav", 40, 30) + Item("m21", "three.wav", 280, 190));
     },
     {"warning: menu item 3 at 280, 190 (30\u00d720) lies partly outside the 300\u00d7200 window",
      "warning: menu items 1 and 2 overlap on screen", "no problems, 2 warnings"}},
    {"EveryFaultInOneRun",
     [](SkinToolTest& t, std::vector<std::string>& lines) {
       // Together with the skipped pictures and the damaged menu picture this gives four faults
       // from three stages; all must appear in one run, numbers first, then skin pictures, then
       // the menu.
       lines[67] = "wide";
       Rewrite(t, lines, {3, 26});
       // Ten bytes, fewer than the 14 of a BMP file header, so decoding already stops in the file
       // header.
       t.skin.dir.Write("m21_h.bmp", std::string("BM damaged"));
     },
     {"line 68: the window's width: 'wide' is not a valid integer value",
      "line 4: the play button's idle picture 'skin/line3.bmp': not found",
      "line 27: the digit 9 picture 'skin/line26.bmp': not found",
      "menu item 2 \u203a 1: picture 'm21_h.bmp' cannot be decoded: BMP: file header ends early",
      "4 problems, 0 warnings"}},
};

// Takes its set-up from SkinToolTest and its case from the table, so each row runs as a test of
// its own on a fresh skin folder.
class BrokenSkinTest : public SkinToolTest, public ::testing::WithParamInterface<BrokenSkin> {};

// Compares the whole output, order included, so an additional line fails as surely as a missing
// one.
TEST_P(BrokenSkinTest, CheckListsEveryFault) {
  std::vector<std::string> lines = DefaultSkinLines();
  GetParam().damage(*this, lines);
  const ToolRun run = Check();
  EXPECT_EQ(run.lines, GetParam().expected);
  // Searching from position 0 backwards matches only at the start. Thus "no problems, 1 warning"
  // counts as done and "1 problem, 0 warnings" as a problem: warnings alone do not change the exit
  // code.
  const bool problems = GetParam().expected.back().rfind("no problems", 0) != 0;
  EXPECT_EQ(run.code, problems ? skin_tool::kToolProblem : skin_tool::kToolDone);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Skins, BrokenSkinTest, ::testing::ValuesIn(kBrokenSkins),
                         [](const auto& test) { return std::string(test.param.name); });

// Menu names are taken from the working folder: run from elsewhere, the
// check finds none of them, and says once where they are.
TEST_F(SkinToolTest, CheckFromAnotherFolderHintsAtTheSkinFolder) {
  testing_support::TempDir elsewhere;
  // Entered on top of the fixture's own guard and left before it, since locals are destroyed
  // before the fixture. The skin is still given by its full path; only the menu's names lose their
  // folder.
  const CurrentFolder there(elsewhere.path());
  const ToolRun run = Check();
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines.front(), "menu item 1: picture 'm1_n.bmp': not found (Cannot open file m1_n.bmp)");
  // The hint stands just before the summary and is not itself counted: 15 names missing, 15
  // problems.
  EXPECT_EQ(run.lines[run.lines.size() - 2],
            "hint: 15 of the menu's 15 names are not found from the working folder " +
                std::filesystem::current_path().string() +
                " but are in the skin's folder: the player takes them from the folder it is started in, so run the "
                "check from there (cd " +
                Dir() + ")");
  EXPECT_EQ(run.lines.back(), "15 problems, 0 warnings");
  // Fewer than half of them is a fault of the menu, not of the folder.
  std::filesystem::copy(skin.dir.path(), elsewhere.path(), std::filesystem::copy_options::recursive);
  // Removes six of the 15 copied names. Six is under half, so the six problems remain but the hint
  // must not appear, although those files do exist in the skin's folder.
  for (const char* gone : {"m1_n.bmp", "m1_h.bmp", "m1_s.bmp", "one.wav", "two.wav", "three.wav"}) {
    std::filesystem::remove(elsewhere.path() / gone);
  }
  const ToolRun some = Check();
  EXPECT_EQ(some.lines.back(), "6 problems, 0 warnings");
  EXPECT_EQ(
      std::count_if(some.lines.begin(), some.lines.end(), [](const std::string& l) { return l.starts_with("hint:"); }),
      0);
}

// A skin the player refuses: check names what the player stops on, with
// the message of the player's own error box.
TEST_F(SkinToolTest, CheckGivesTheMessageThePlayerStopsWith) {
  // One fault each in player.ini, in the menu text and in a menu picture. They are stored as
  // functions so that the loop can repair the skin before applying the next one.
  const std::vector<std::function<void()>> damages = {
      [this] {
        std::vector<std::string> lines = DefaultSkinLines();
        lines[44] = "12px";
        skin.WriteSkin(lines);
      },
      [this] { skin.WriteMenu(std::string(testing_support::kEmptyMenu) + Item("m1", "one.wav", 20, 20) + "[x"); },
      [this] { skin.dir.Write("m22_s.bmp", std::string("BM damaged")); },
  };
  for (const auto& damage : damages) {
    // Each fault alone, on an otherwise good skin.
    skin.WriteSkin(DefaultSkinLines());
    // Undoes the damage of the third entry. Every file a new entry harms has to be restored in
    // these three lines, or its fault would leak into later rounds.
    WriteMenuPictures("m22", kItem22);
    skin.WriteMenu(TestMenu());
    damage();
    // A new display each round, so the single box expected below belongs to this fault.
    platform::MemoryDisplay display;
    testing_support::NoMediaSystem media;
    app::PlayerOptions options;
    options.program_dir = skin.dir.dir();
    app::PlayerRun run(display, media, skin.shell, options);
    EXPECT_FALSE(run.Start());
    ASSERT_EQ(display.Boxes().size(), 1u);
    const ToolRun check = Check();
    EXPECT_EQ(check.code, skin_tool::kToolProblem);
    bool found = false;
    // Looks for the box's text inside a line, not for equality, because check puts the place of
    // the fault in front of the message.
    for (const std::string& line : check.lines) found = found || line.find(display.Boxes()[0]) != std::string::npos;
    EXPECT_TRUE(found) << "the player says: " << display.Boxes()[0];
  }
}

TEST_F(SkinToolTest, ExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // A plain file, so that a-file/out below cannot be created as an output folder; that must count
  // as wrong usage, not as a fault of the skin.
  skin.dir.Write("a-file", std::string("x"));
  const Case cases[] = {
      {{}, skin_tool::kToolUsage},
      {{"check"}, skin_tool::kToolUsage},
      {{"render", Dir()}, skin_tool::kToolUsage},
      {{"paint", Dir()}, skin_tool::kToolUsage},
      {{"check", Dir() + "/no-such-folder"}, skin_tool::kToolUsage},
      {{"explain", Dir() + "/no-such-folder"}, skin_tool::kToolUsage},
      {{"render", Dir(), Dir() + "/a-file/out"}, skin_tool::kToolUsage},
      {{"check", Dir()}, skin_tool::kToolDone},
      {{"explain", Dir()}, skin_tool::kToolDone},
      {{"--help"}, skin_tool::kToolDone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunTool(c.args).code, c.code) << ::testing::PrintToString(c.args);
  }
  // Done after the table, whose successful cases need player.ini. The folder still exists, so all
  // three commands now answer with a problem, unlike a missing folder, which is a usage error.
  std::filesystem::remove(skin.dir.path() / "player.ini");
  EXPECT_EQ(RunTool({"explain", Dir()}).code, skin_tool::kToolProblem);
  EXPECT_EQ(RunTool({"check", Dir()}).code, skin_tool::kToolProblem);
  EXPECT_EQ(RunTool({"render", Dir(), Dir() + "/out"}).code, skin_tool::kToolProblem);
}

TEST(SkinToolHelp, SaysLineNumbersAreOneBased) {
  const ToolRun run = RunTool({"--help"});
  std::string text;
  // Joined again so that the phrase is found on whichever line it stands, and so a failure prints
  // the full help text.
  for (const auto& line : run.lines) text += line + "\n";
  EXPECT_NE(text.find("1-based"), std::string::npos) << text;
}

// A point of a state's frame and the colour the player shows there.
struct Probe {
  int x;
  int y;
  // Red, green and blue in the low 24 bits; the top byte is masked off the frame before comparing.
  std::uint32_t colour;
};
// A few telling points for a named state, not its full picture. Full frames are compared with the
// running player in a later test.
struct StateProbes {
  const char* state;
  std::vector<Probe> probes;
};

// The six digits of a display at the test skin's places.
std::vector<Probe> Digits(int first_left, const std::array<int, 6>& digits) {
  // Two digits of a pair are 7 apart and pairs are 9 apart. The probe adds 3 to land inside the
  // 6-wide digit, and digit d has the colour of picture 17 + d: a 3 in second place of the current
  // time is probed at x = 150 + 7 + 3 = 160 for colour 20.
  const int offsets[] = {0, 7, 16, 23, 32, 39};
  std::vector<Probe> probes;
  for (int i = 0; i < 6; ++i) probes.push_back({first_left + offsets[i] + 3, 134, SkinColour(17 + digits[i])});
  return probes;
}
std::vector<Probe> Join(std::vector<Probe> a, const std::vector<Probe>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The arguments are zero-based picture numbers, 3 or 4 for play, 5 or 6 for pause and 7 or 8 for
// stop. So 4, 5, 7 means playing and 3, 6, 8 stopped.
std::vector<Probe> Transport(int play, int pause, int stop) {
  return {{15, 155, SkinColour(play)}, {35, 155, SkinColour(pause)}, {55, 155, SkinColour(stop)}};
}
// The track starts at 150 and the thumb is 10 wide, so the added 5 probes its middle; picture 15
// is the thumb.
Probe Thumb(int offset) { return {150 + offset + 5, 164, SkinColour(15)}; }
// Left edges of the first digit in the current and in the total time display, as passed to Digits.
constexpr int kCurrent = 150;
constexpr int kTotal = 210;

// The remaining time follows from the total: 02:34:56 less 01:23:45 is 01:11:11. The state
// time-61-02-03 is expected to show 01:02:03 against a total of 02:00:00. In menu-2 the third
// probe sits where item 1 was and must show the background, proving that the root items are gone.
// The thumb's end offset is 110 - 10 = 100, with the transport buttons looking as they do when
// paused.
const StateProbes kStates[] = {
    {"splash", {{150, 100, SkinColour(1)}, {5, 5, SkinColour(1)}}},
    {"start", Join(Join(Transport(3, 5, 8), Digits(kCurrent, {0, 0, 0, 0, 0, 0})), {{25, 25, kItem1[0]}})},
    {"menu-root", {{25, 25, kItem1[0]}, {65, 25, kItem2[0]}}},
    {"menu-root-hovered", {{25, 25, kItem1[1]}, {65, 25, kItem2[0]}}},
    {"menu-2", {{25, 65, kItem21[0]}, {65, 65, kItem22[0]}, {25, 25, SkinColour(2)}}},
    {"menu-2-hovered", {{25, 65, kItem21[1]}, {65, 65, kItem22[0]}}},
    {"menu-root-selected", Join(Transport(4, 5, 7), {{25, 25, kItem1[2]}, {65, 25, kItem2[0]}})},
    {"menu-2-selected", {{25, 65, kItem21[2]}, {65, 65, kItem22[0]}}},
    {"transport-playing", Transport(4, 5, 7)},
    {"transport-paused", Transport(3, 6, 7)},
    {"transport-stopped", Transport(3, 6, 8)},
    {"time-00-00-00", Join(Digits(kCurrent, {0, 0, 0, 0, 0, 0}), Digits(kTotal, {0, 2, 3, 4, 5, 6}))},
    {"time-01-23-45-elapsed", Join(Digits(kCurrent, {0, 1, 2, 3, 4, 5}), Digits(kTotal, {0, 2, 3, 4, 5, 6}))},
    {"time-01-23-45-remaining", Join(Digits(kCurrent, {0, 1, 1, 1, 1, 1}), Digits(kTotal, {0, 2, 3, 4, 5, 6}))},
    {"time-61-02-03", Join(Digits(kCurrent, {0, 1, 0, 2, 0, 3}), Digits(kTotal, {0, 2, 0, 0, 0, 0}))},
    // Track 110 wide, thumb 10: 100 pixels of travel.
    {"thumb-start", {Thumb(0)}},
    {"thumb-middle", {Thumb(50)}},
    {"thumb-end", Join({Thumb(100)}, Transport(3, 6, 7))},
};

// With a splash of some time too: the states come after it, as the user
// sees them.
TEST_F(SkinToolTest, RenderDrawsEveryStateAsThePlayerShowsIt) {
  for (const char* splash_ms : {"0", "1500"}) {
    SCOPED_TRACE(splash_ms);
    auto lines = DefaultSkinLines();
    lines[0] = splash_ms;
    skin.WriteSkin(lines);
    std::vector<std::string> boxes;
    // Fills boxes with any error box shown while rendering; it must stay empty, or the frames
    // could come from a skin that did not load properly.
    const auto states = skin_tool::RenderStates(skin.dir.dir(), skin.dir.dir(), boxes);
    EXPECT_TRUE(boxes.empty());
    std::vector<std::string> names;
    for (const auto& state : states) names.push_back(state.name);
    // Pins names and order together, so a new or renamed state has to be added here as well as to
    // kStates.
    EXPECT_EQ(names, (std::vector<std::string>{"splash", "start", "menu-root", "menu-root-hovered", "menu-2",
                                               "menu-2-hovered", "menu-root-selected", "menu-2-selected",
                                               "transport-playing", "transport-paused", "transport-stopped",
                                               "time-00-00-00", "time-01-23-45-elapsed", "time-01-23-45-remaining",
                                               "time-61-02-03", "thumb-start", "thumb-middle", "thumb-end"}));
    for (const StateProbes& expected : kStates) {
      const auto state =
          std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.name == expected.state; });
      // An assertion that stops the test, because the iterator is dereferenced next. The two size
      // checks below guard the pixel index in the same way.
      ASSERT_NE(state, states.end()) << expected.state;
      ASSERT_EQ(state->width, 300);
      ASSERT_EQ(state->height, 200);
      for (const Probe& probe : expected.probes) {
        // Frames are stored row by row, so the point 25, 25 is at index 25 * 300 + 25 = 7525.
        EXPECT_EQ(state->pixels[static_cast<std::size_t>(probe.y) * 300 + probe.x] & 0xFFFFFFu, probe.colour)
            << expected.state << " at " << probe.x << "," << probe.y;
      }
    }
  }
}

TEST_F(SkinToolTest, RenderWritesPngsAndAnIndexNamingThem) {
  // Not created beforehand, so the command has to make the folder itself.
  const std::filesystem::path out = skin.dir.path() / "states";
  const ToolRun run = RunTool({"render", Dir(), out.string()});
  ASSERT_EQ(run.code, skin_tool::kToolDone) << run.err;
  std::vector<std::string> boxes;
  // Renders a second time in memory to have something to compare the files with; this relies on
  // rendering giving the same pixels each time.
  const auto states = skin_tool::RenderStates(skin.dir.dir(), skin.dir.dir(), boxes);
  const std::string index = testing_support::ReadFile(out / "index.html");
  for (const auto& state : states) {
    const skin_tool::PngPixels png = skin_tool::ReadPng((out / (state.name + ".png")).string());
    ASSERT_EQ(png.width, state.width);
    ASSERT_EQ(png.height, state.height);
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
      // Only the rendered side is masked, so this also requires ReadPng to return pixels with a
      // clear top byte.
      ASSERT_EQ(png.pixels[i], state.pixels[i] & 0xFFFFFFu) << state.name << " pixel " << i;
    }
    EXPECT_NE(index.find("src=\"" + state.name + ".png\""), std::string::npos) << state.name;
    EXPECT_NE(index.find(state.title), std::string::npos) << state.title;
  }
}

// The running player, driven by pointer events on the in-memory display,
// presents the same frame as the rendered state.
TEST_F(SkinToolTest, RenderedStatesMatchTheRunningPlayer) {
  struct Case {
    const char* state;
    // Receives the display and the main window's id and acts as the user would. The points used
    // are inside the 30 by 20 items at 20, 20 and 60, 20.
    std::function<void(platform::MemoryDisplay&, int window)> drive;
  };
  const Case cases[] = {
      {"start", [](platform::MemoryDisplay&, int) {}},
      {"menu-root-hovered", [](platform::MemoryDisplay& d, int w) { d.Move(w, 25, 25); }},
      {"menu-2", [](platform::MemoryDisplay& d, int w) { d.Click(w, 65, 25); }},
      {"transport-playing", [](platform::MemoryDisplay& d, int w) { d.Click(w, 25, 25); }},
  };
  std::vector<std::string> boxes;
  const auto states = skin_tool::RenderStates(skin.dir.dir(), skin.dir.dir(), boxes);
  for (const Case& c : cases) {
    // Display, media and player are made anew for each case, so a click in one cannot show up in
    // the next.
    platform::MemoryDisplay display;
    testing_support::ScriptedMediaSystem media(display);
    // The length must be the one used for the rendered states, or the total time on show would
    // differ from the rendered frame.
    media.Add("one.wav", skin_tool::kShownLength);
    app::PlayerOptions options;
    options.program_dir = skin.dir.dir();
    app::PlayerRun run(display, media, skin.shell, options);
    ASSERT_TRUE(run.Start());
    run.Application().RunPending();  // the splash
    const int window = run.Main()->WindowId();
    c.drive(display, window);
    // Handles the pointer events first; the clock is then moved on and a second pass lets the
    // timer's work be drawn before the frame is read.
    run.Application().RunPending();
    display.Advance(300);  // one tick of the player's timer, when it runs
    run.Application().RunPending();
    const auto state = std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.name == c.state; });
    ASSERT_NE(state, states.end());
    const auto* shown = display.StateOf(window);
    // Equal sizes must be certain before the loop reads both buffers with one index.
    ASSERT_EQ(shown->frame.size(), state->pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < shown->frame.size(); ++i) {
      // Counts mismatches by adding 0 or 1, so a failure reports one number and not a message for
      // each of up to 60000 pixels.
      differing += (shown->frame[i] & 0xFFFFFFu) != (state->pixels[i] & 0xFFFFFFu);
    }
    EXPECT_EQ(differing, 0) << c.state;
  }
}

TEST(SkinToolExplain, TellsWhatEachLineOfTheDemoHolds) {
  // The folder name is appended directly, so the source directory macro has to end with a
  // separator.
  const std::string demo = std::string(PLAYER_SOURCE_DIR) + "demo";
  const ToolRun run = RunTool({"explain", demo});
  ASSERT_EQ(run.code, skin_tool::kToolDone);
  // 27 single lines, 20 places and the window size in pairs.
  ASSERT_EQ(run.lines.size(), 48u);
  EXPECT_EQ(run.lines[0], "line 1: splash, time in milliseconds: 1500");
  EXPECT_EQ(run.lines[1], "line 2: splash picture: 'skin/splash.jpg'");
  EXPECT_EQ(run.lines[3], "line 4: play button, idle picture: 'skin/play_off.gif'");
  EXPECT_EQ(run.lines[10], "line 11: back button, pressed picture: 'skin/back_on.gif'");
  EXPECT_EQ(run.lines[12], "line 13: time-mode button, elapsed-time picture: 'skin/time_elapsed.ico'");
  EXPECT_EQ(run.lines[20], "line 21: digit 3 picture: 'skin/digit3.bmp'");
  EXPECT_EQ(run.lines[29], "lines 32\u201333: stop button, left and top: 214, 332");
  EXPECT_EQ(run.lines[35], "lines 44\u201345: current time hours tens digit, left and top: 408, 74");
  EXPECT_EQ(run.lines[46], "lines 66\u201367: total time seconds units digit, left and top: 504, 136");
  EXPECT_EQ(run.lines[47], "lines 68\u201369: window, width and height: 612, 393");
}

TEST_F(SkinToolTest, ExplainShowsMissingAndExtraLines) {
  std::vector<std::string> lines = DefaultSkinLines();
  lines.push_back("left over");
  skin.WriteSkin(lines);
  EXPECT_EQ(RunTool({"explain", Dir()}).lines.back(), "line 70: not read by the player: 'left over'");
  lines.resize(40);
  skin.WriteSkin(lines);
  const ToolRun run = RunTool({"explain", Dir()});
  EXPECT_EQ(run.lines.back(), "lines 41\u201369: missing; the player needs 69 lines");
  EXPECT_EQ(run.lines[run.lines.size() - 2], "line 40: position track, left: 150");
  // One line short: the window's width stands alone and its height is missing.
  lines = DefaultSkinLines();
  // Leaves one line missing, which must be worded as a single line and not as a range from 69 to
  // 69.
  lines.resize(68);
  skin.WriteSkin(lines);
  const ToolRun short_by_one = RunTool({"explain", Dir()});
  EXPECT_EQ(short_by_one.lines.back(), "line 69: missing; the player needs 69 lines");
  // With 68 lines left, lines.back() is the window's width, the value expected on its own line.
  EXPECT_EQ(short_by_one.lines[short_by_one.lines.size() - 2], "line 68: window, width: " + lines.back());
}

}  // namespace
