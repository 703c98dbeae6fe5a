// Start-up, splash, help, close and the back button's press look, on the
// in-memory display with a small skin of solid pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/main_window.h"
#include "app/splash_window.h"
#include "platform/text/cp1251.h"
#include "support/player/skin_fixture.h"
#include "support/raster_fixtures.h"

namespace testing_support {
namespace {

using skin::Element;

using platform::ImageView;
using platform::MouseButton;

// Starts the player on the in-memory display from a folder of generated pictures, player.ini and,
// where needed, a menu, then checks pixels, message boxes, the window log and standard error. A
// test first writes the folder, then calls Start, which builds the windows or reports a fault, and
// then Pump, which delivers the waiting events and paints; pixels are read after that. Tests that
// start the player several times build a new PlayerFixture for each start, so that no folder,
// window or box carries over.
class StartupTest : public ::testing::Test {
 protected:
  // Start must have succeeded before this is called, since it dereferences the run and its main
  // window; after Shutdown there is no main window either.
  app::MainWindow& Main() { return *fixture.run->Main(); }
  // The colour the main window presents at a point.
  std::uint32_t Shown(int x, int y) { return fixture.display.PixelAt(Main().WindowId(), x, y); }
  // Two pixels in from the top-left corner lies the plain colour of a generated picture; its
  // bottom-left pixel holds the key colour.
  std::uint32_t ShownInside(const ImageView* image) { return Shown(image->Left() + 2, image->Top() + 2); }

  PlayerFixture fixture;
};

TEST_F(StartupTest, EveryElementShowsItsStartPicture) {
  fixture.WriteSkin(DefaultSkinLines());
  ASSERT_TRUE(fixture.Start());
  fixture.Pump();
  ASSERT_TRUE(fixture.display.Boxes().empty()) << fixture.display.Boxes()[0];
  app::MainWindow& form = Main();
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(fixture.run->Splash()->Visible());

  const struct {
    const ImageView* image;
    // The index of the picture's line, which SkinColour and SkinSize turn into the colour and size
    // of the picture made for it.
    int line;
  } cases[] = {
      {form.Image(Element::kPlay), 3},
      {form.Image(Element::kPause), 5},
      {form.Image(Element::kStop), 8},
      {form.Image(Element::kBack), 9},
      {form.Image(Element::kHelp), 11},
      {form.Image(Element::kTimeMode), 12},
      {form.Image(Element::kTrack), 14},
      {form.Image(Element::kClose), 16},
      {form.ImagesOf(Element::kCurrentTime)[0], 17},
      {form.ImagesOf(Element::kCurrentTime)[5], 17},
      {form.ImagesOf(Element::kTotalTime)[0], 17},
      {form.ImagesOf(Element::kTotalTime)[5], 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image->Name());
    EXPECT_EQ(ShownInside(c.image), SkinColour(c.line));
    EXPECT_EQ(c.image->Width(), SkinSize(c.line).width);
    EXPECT_EQ(c.image->Height(), SkinSize(c.line).height);
  }
  EXPECT_EQ(fixture.run->Playback().State(), playback::PlaybackState::kIdle);
  EXPECT_FALSE(fixture.run->Playback().Ticking());

  // The thumb lies hidden at the track's left end, centred on it.
  EXPECT_FALSE(form.Image(Element::kThumb)->Visible());
  EXPECT_EQ(form.Image(Element::kThumb)->Left(), form.Image(Element::kTrack)->Left());
  // The track is at 160 and 8 high, the thumb 12 high, so the thumb starts 2 pixels above it, at
  // 158.
  EXPECT_EQ(form.Image(Element::kThumb)->Top(), 160 - (12 - 8) / 2);

  // Transparent images leave out their bottom-left colour; the close button
  // is not transparent and shows it.
  const std::uint32_t background = SkinColour(2);
  const ImageView* play = form.Image(Element::kPlay);
  const ImageView* close = form.Image(Element::kClose);
  // The bottom-left pixel decides: it holds the key colour, so a transparent image lets the
  // background through there and the opaque close button paints it.
  EXPECT_EQ(Shown(play->Left(), play->Top() + play->Height() - 1), background);
  EXPECT_EQ(Shown(close->Left(), close->Top() + close->Height() - 1), kKey);
  // The background fills the window wherever nothing else is.
  EXPECT_EQ(Shown(5, 5), background);
  EXPECT_EQ(Shown(299, 199), background);
}

TEST_F(StartupTest, WindowTakesTheConfiguredSizeCentred) {
  const Size sizes[] = {{612, 393}, {350, 250}, {200, 400}};
  for (const Size size : sizes) {
    PlayerFixture local;
    auto lines = DefaultSkinLines();
    lines[67] = std::to_string(size.width);
    lines[68] = std::to_string(size.height);
    local.WriteSkin(lines);
    ASSERT_TRUE(local.Start());
    local.Pump();
    app::MainWindow& form = *local.run->Main();
    const auto* window = local.display.StateOf(form.WindowId());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->bounds.width, size.width);
    EXPECT_EQ(window->bounds.height, size.height);
    // On the 1920 x 1080 screen a 612 x 393 window has its left edge at 654 and its top at 343,
    // the half pixel dropped.
    EXPECT_EQ(window->bounds.left, (1920 - size.width) / 2);
    EXPECT_EQ(window->bounds.top, (1080 - size.height) / 2);
    const auto* splash = local.display.StateOf(local.run->Splash()->WindowId());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->bounds.width, size.width);
    EXPECT_EQ(splash->bounds.height, size.height);
    EXPECT_EQ(splash->bounds.left, window->bounds.left);
    // The background is stretched over the whole window.
    EXPECT_EQ(local.display.PixelAt(form.WindowId(), size.width - 1, size.height - 1), SkinColour(2));
  }
}

TEST_F(StartupTest, SplashShowsItsPictureForTheConfiguredTime) {
  auto lines = DefaultSkinLines();
  lines[0] = "500";
  fixture.WriteSkin(lines);
  ASSERT_TRUE(fixture.Start());
  app::SplashWindow* splash = fixture.run->Splash();
  const int main_id = Main().WindowId();
  const int splash_id = splash->WindowId();
  // The main window's first paint hides it; the splash is on screen,
  // painted, for the whole time.
  fixture.display.log.clear();
  // Clearing the log after Start leaves only what this first pump does, so its first entry can be
  // checked.
  fixture.Pump();
  EXPECT_EQ(fixture.display.log.front(), "hide " + std::to_string(main_id));
  EXPECT_EQ(fixture.display.PixelAt(splash_id, 10, 10), SkinColour(1));
  // The steps add up to 499 ms, the last moment at which the splash must still be up.
  for (int advance : {0, 250, 249}) {
    fixture.display.Advance(advance);
    fixture.Pump();
    EXPECT_FALSE(fixture.display.StateOf(main_id)->visible) << fixture.display.NowMs();
    EXPECT_TRUE(fixture.display.StateOf(splash_id)->visible) << fixture.display.NowMs();
  }
  // At 500 ms the main window comes back on top, then the splash goes.
  fixture.display.log.clear();
  fixture.display.Advance(1);
  fixture.Pump();
  const auto& log = fixture.display.log;
  const auto show_main = std::find(log.begin(), log.end(), "show " + std::to_string(main_id));
  const auto raise_main = std::find(log.begin(), log.end(), "raise " + std::to_string(main_id));
  const auto hide_splash = std::find(log.begin(), log.end(), "hide " + std::to_string(splash_id));
  // A missing entry makes its iterator equal to end(), so the strict order together with the last
  // test also proves that the three entries are there.
  EXPECT_TRUE(show_main < raise_main && raise_main < hide_splash && hide_splash != log.end());
  EXPECT_EQ(splash->Picture().GetPicture(), nullptr);  // not needed once the splash is over
  EXPECT_TRUE(Main().Visible());
  EXPECT_FALSE(splash->Visible());
  // From then on the main window presents the skin.
  EXPECT_EQ(Shown(12, 152), SkinColour(3));
  EXPECT_EQ(Shown(5, 5), SkinColour(2));
}

// Nobody could see a splash of no time: the main window comes at once, and
// the splash window never costs a frame.
TEST_F(StartupTest, SplashOfNoTimeIsNeverPainted) {
  fixture.WriteSkin(DefaultSkinLines());
  ASSERT_TRUE(fixture.Start());
  fixture.Pump();
  EXPECT_TRUE(fixture.display.Boxes().empty());
  EXPECT_TRUE(Main().Visible());
  EXPECT_EQ(Shown(5, 5), SkinColour(2));
  const auto* splash = fixture.display.StateOf(fixture.run->Splash()->WindowId());
  ASSERT_NE(splash, nullptr);
  // Counts the frames the window presented, so it would catch a splash that came and went within
  // one pump.
  EXPECT_EQ(splash->presents, 0);
  EXPECT_FALSE(splash->visible);
  EXPECT_EQ(fixture.run->Splash()->Picture().GetPicture(), nullptr);
}

// A bad time or an undecodable splash picture is reported in one box, and the player then goes on;
// a splash picture that is not there ends it, as another test below shows.
TEST_F(StartupTest, BadSplashShowsTheErrorAndThenTheWindowAtOnce) {
  const struct {
    const char* duration;
    bool picture_missing;
    // Null where only the number of boxes is checked and not the text.
    const char* box;
  } cases[] = {
      {"abc", false, "'abc' is not a valid integer value"},
      {"-5", false, "'-5' is not a valid splash duration: it is negative"},
      {"100", true, nullptr},
      {"0", true, nullptr},  // checked once the main window is on screen
  };
  for (const auto& c : cases) {
    PlayerFixture local;
    auto lines = DefaultSkinLines();
    lines[0] = c.duration;
    if (c.picture_missing) lines[1] = "skin/line1.gif";  // exists for the check, fails to decode
    local.WriteSkin(lines);
    // Written after WriteSkin, so that this text is what the file holds.
    if (c.picture_missing) local.dir.Write("skin/line1.gif", std::string("not a picture"));
    ASSERT_TRUE(local.Start());
    local.Pump();
    ASSERT_EQ(local.display.Boxes().size(), 1u) << c.duration;
    if (c.box) {
      EXPECT_EQ(local.display.Boxes()[0], c.box);
    }
    // At once: the clock has not moved.
    EXPECT_TRUE(local.run->Main()->Visible());
    EXPECT_FALSE(local.run->Splash()->Visible());
  }
}

TEST_F(StartupTest, MissingPicturesGiveOneBoxEachInLineOrderAndEndTheProgram) {
  // The second argument names lines whose pictures are not written. They are given as 20, 4 and
  // the boxes must still come as 4, 20.
  fixture.WriteSkin(DefaultSkinLines(), {20, 4});
  // Neither picture is drawn at start, so start-up goes on to its end.
  EXPECT_TRUE(fixture.Start());
  const std::string dir = fixture.dir.dir();
  ASSERT_EQ(fixture.display.Boxes().size(), 2u);
  EXPECT_EQ(fixture.display.Boxes()[0],
            "графический файл по пути " + dir + "skin/line4.bmp не найден приложение будет закрыто");
  EXPECT_EQ(fixture.display.Boxes()[1],
            "графический файл по пути " + dir + "skin/line20.bmp не найден приложение будет закрыто");
  EXPECT_TRUE(fixture.run->Application().Terminated());
}

TEST_F(StartupTest, MissingSplashPictureIsReportedAndTheLoopEnds) {
  fixture.WriteSkin(DefaultSkinLines(), {1});
  ASSERT_TRUE(fixture.Start());  // line 1 is drawn only by the splash
  // The default skin gives the splash no time, yet its missing picture is still reported.
  EXPECT_EQ(fixture.display.Boxes().size(), 1u);
  EXPECT_TRUE(fixture.run->Application().Terminated());
  fixture.run->RunLoop();  // returns at once: the end was requested
}

TEST_F(StartupTest, EmptyPictureLineIsMissingWithTheFolderAlone) {
  auto lines = DefaultSkinLines();
  lines[11] = "";
  fixture.WriteSkin(lines);
  // This line is the help button's picture, which is drawn at start, so Start itself fails here.
  EXPECT_FALSE(fixture.Start());
  ASSERT_EQ(fixture.display.Boxes().size(), 1u);
  EXPECT_EQ(fixture.display.Boxes()[0],
            "графический файл по пути " + fixture.dir.dir() + " не найден приложение будет закрыто");
}

// Each fault makes Start return false and puts up one box, even where the file has more than one
// thing wrong.
TEST_F(StartupTest, BrokenSkinFilesStopStartUpWithTheirMessage) {
  const struct {
    const char* what;
    std::function<void(std::vector<std::string>&)> edit;
    // Empty where the wording of the message is not compared.
    std::string box;
  } cases[] = {
      {"short file", [](auto& l) { l.resize(60); }, "List index out of bounds (67)"},
      {"68 lines", [](auto& l) { l.resize(68); }, "List index out of bounds (68)"},
      {"trailing blank", [](auto& l) { l[30] = "40 "; }, "'40 ' is not a valid integer value"},
      {"empty number", [](auto& l) { l[67] = ""; }, "'' is not a valid integer value"},
      {"word", [](auto& l) { l[66] = "left"; }, "'left' is not a valid integer value"},
      {"undecodable picture", [](auto& l) { l[5] = "skin/bad.gif"; }, ""},
      {"unknown extension", [](auto& l) { l[8] = "skin/line7.png"; }, "Unknown picture file extension (.png)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerFixture local;
    auto lines = DefaultSkinLines();
    c.edit(lines);
    local.WriteSkin(lines);
    local.dir.Write("skin/bad.gif", std::string("GIF89a broken"));
    // Bitmap data under a .png name: the message must name the extension, so the content does not
    // decide here.
    local.dir.Write("skin/line7.png", MakeKeyedBmp(4, 4, 0x123456));
    EXPECT_FALSE(local.Start());
    ASSERT_EQ(local.display.Boxes().size(), 1u);
    if (!c.box.empty()) {
      EXPECT_EQ(local.display.Boxes()[0], c.box);
    }
  }
  // Nothing is written to this folder, so player.ini itself cannot be opened.
  PlayerFixture missing_ini;
  EXPECT_FALSE(missing_ini.Start());
  ASSERT_EQ(missing_ini.display.Boxes().size(), 1u);
  EXPECT_EQ(missing_ini.display.Boxes()[0], "Cannot open file " + missing_ini.dir.dir() + "player.ini");
}

TEST_F(StartupTest, SkinFileFormsThatGiveTheSameSkin) {
  const struct {
    const char* what;
    // Takes the lines by value, since several forms change them, and returns the whole text of
    // player.ini.
    std::function<std::string(std::vector<std::string>)> text;
  } cases[] = {
      {"CR LF", [](auto l) { return JoinLines(l, "\r\n"); }},
      {"lone CR", [](auto l) { return JoinLines(l, "\r"); }},
      {"no final break",
       [](auto l) {
         auto t = JoinLines(l);
         t.pop_back();
         return t;
       }},
      {"extra lines",
       [](auto l) {
         l.push_back("junk");
         l.push_back("more");
         return JoinLines(l);
       }},
      {"NUL ends the text", [](auto l) { return JoinLines(l) + std::string("\0junk\n", 6); }},
      {"blank before a number",
       [](auto l) {
         // A blank in front of a number is accepted, while one behind it is refused, as the test
         // above has it.
         l[27] = " 10";
         return JoinLines(l);
       }},
      {"backslash and other case",
       [](auto l) {
         l[3] = "SKIN\\Line3.BMP";
         return JoinLines(l);
       }},
  };
  // In the NUL row the length 6 is passed because the literal begins with a NUL, where a C string
  // would end: one for it, four for the word and one for the line break.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerFixture local;
    local.WriteSkin(DefaultSkinLines());
    // WriteSkin has written the pictures and a plain player.ini; this puts the form under test in
    // its place, so it must come second.
    local.dir.Write("player.ini", c.text(DefaultSkinLines()));
    ASSERT_TRUE(local.Start());
    local.Pump();
    EXPECT_TRUE(local.display.Boxes().empty());
    app::MainWindow& form = *local.run->Main();
    // (12, 152) lies in the play button, and the width of 300 below shows that the lines near the
    // end were read too.
    EXPECT_EQ(local.display.PixelAt(form.WindowId(), 12, 152), SkinColour(3));
    EXPECT_EQ(form.Width(), 300);
  }
}

TEST_F(StartupTest, PicturesComeFromTheProgramFolderWhateverTheWorkingFolder) {
  fixture.WriteSkin(DefaultSkinLines());
  const auto previous = std::filesystem::current_path();
  // The working folder belongs to the whole process. It is put back before the first assertion,
  // which could leave the test early and strand later tests in the root folder.
  std::filesystem::current_path("/");
  const bool started = fixture.Start();
  fixture.Pump();
  std::filesystem::current_path(previous);
  ASSERT_TRUE(started);
  EXPECT_TRUE(fixture.display.Boxes().empty());
  EXPECT_EQ(ShownInside(Main().Image(Element::kPlay)), SkinColour(3));

  // Written after Start, so the page is looked for at the click and not at start-up.
  fixture.dir.Write("Help.html", std::string("<html></html>"));
  fixture.display.Click(Main().WindowId(), Main().Image(Element::kHelp)->Left() + 1,
                        Main().Image(Element::kHelp)->Top() + 1);
  fixture.Pump();
  EXPECT_EQ(fixture.shell.opened, std::vector<std::string>{fixture.dir.dir() + "Help.html"});
}

TEST_F(StartupTest, BackButtonShowsItsPressLookWhilePressed) {
  fixture.WriteSkin(DefaultSkinLines());
  ASSERT_TRUE(fixture.Start());
  fixture.Pump();
  app::MainWindow& form = Main();
  const int id = form.WindowId();
  const int x = form.Image(Element::kBack)->Left() + 2;
  const int y = form.Image(Element::kBack)->Top() + 2;
  const struct {
    MouseButton button;
    int release_x;  // where the button goes up
  } cases[] = {
      {MouseButton::kLeft, x},
      {MouseButton::kRight, x},
      {MouseButton::kMiddle, x},
      {MouseButton::kLeft, 5},  // released outside: no click, still restored
  };
  for (const auto& c : cases) {
    fixture.display.Push({platform::DisplayEvent::Kind::kMouseDown, id, c.button, x, y, false});
    fixture.Pump();
    EXPECT_EQ(ShownInside(form.Image(Element::kBack)), SkinColour(10));
    fixture.display.Push({platform::DisplayEvent::Kind::kMouseUp, id, c.button, c.release_x, y, false});
    fixture.Pump();
    EXPECT_EQ(ShownInside(form.Image(Element::kBack)), SkinColour(9));
  }
}

TEST_F(StartupTest, CloseButtonAndWindowCloseEndTheLoop) {
  for (bool by_window_system : {false, true}) {
    PlayerFixture local;
    local.WriteSkin(DefaultSkinLines());
    ASSERT_TRUE(local.Start());
    local.Pump();
    app::MainWindow& form = *local.run->Main();
    if (by_window_system) {
      local.display.Push({platform::DisplayEvent::Kind::kCloseRequest, form.WindowId()});
    } else {
      local.display.Click(form.WindowId(), form.Image(Element::kClose)->Left() + 1,
                          form.Image(Element::kClose)->Top() + 1);
    }
    local.run->RunLoop();
    EXPECT_TRUE(local.run->Application().Terminated());
    local.run->Shutdown();
    // Shutdown leaves no main window, so the form reference must not be used from here on.
    EXPECT_EQ(local.run->Main(), nullptr);
  }
}

TEST_F(StartupTest, ClickOnTheBackgroundChangesNothing) {
  fixture.WriteSkin(DefaultSkinLines());
  ASSERT_TRUE(fixture.Start());
  fixture.Pump();
  const auto before = Main().Frame();
  fixture.display.Click(Main().WindowId(), 5, 5);
  fixture.display.Click(Main().WindowId(), 5, 5, MouseButton::kRight);
  fixture.Pump();
  EXPECT_EQ(Main().Frame(), before);
  EXPECT_TRUE(fixture.display.Boxes().empty());
  EXPECT_FALSE(fixture.run->Application().Terminated());
}

TEST_F(StartupTest, GifHoleKeepsTheEarlierPictureOfTheButton) {
  auto lines = DefaultSkinLines();
  lines[10] = "skin/back_pressed.GIF";
  fixture.WriteSkin(lines);
  // The pressed look: a colour with transparent pixels at (2, 2) and at the
  // bottom-left, so the surface keeps the idle picture's key colour there.
  const Size size = SkinSize(9);
  raster_fixtures::GifLayout gif;
  gif.screen_width = gif.width = size.width;
  gif.screen_height = gif.height = size.height;
  gif.global_colours = {0x3355AA, 0x000000};
  gif.transparent = 1;
  // Fills the picture with index 0, the colour 0x3355AA; index 1 is the transparent one.
  gif.indices.assign(static_cast<std::size_t>(size.width * size.height), 0);
  // Pixels are stored row by row, so (2, 2) is at 2 * width + 2 and the bottom-left one at (height
  // - 1) * width.
  gif.indices[2 * size.width + 2] = 1;
  gif.indices[(size.height - 1) * size.width] = 1;
  fixture.dir.Write("skin/back_pressed.GIF", raster_fixtures::EncodeGif(gif));
  ASSERT_TRUE(fixture.Start());
  fixture.Pump();
  app::MainWindow& form = Main();
  const int x = form.Image(Element::kBack)->Left(), y = form.Image(Element::kBack)->Top();
  // The button stays down while the pixels are read, as a release would bring back the idle
  // picture.
  fixture.display.Push({platform::DisplayEvent::Kind::kMouseDown, form.WindowId(), MouseButton::kRight, x + 5, y + 5});
  fixture.Pump();
  EXPECT_EQ(Shown(x + 5, y + 5), 0x3355AAu);
  EXPECT_EQ(Shown(x + 2, y + 2), SkinColour(9));  // the idle picture shows through the hole
}

TEST_F(StartupTest, SkinPicturesInEveryFormatWithUpperCaseExtensions) {
  auto lines = DefaultSkinLines();
  lines[2] = "skin/BACK.JPG";
  lines[12] = "skin/mode.ICO";
  fixture.WriteSkin(lines);
  // A single grey comes through JPEG coding nearly unchanged, and 40 x 30 has to be stretched to
  // fill the window.
  std::vector<std::uint32_t> grey(40 * 30, 0x808080);
  fixture.dir.Write("skin/BACK.JPG", raster_fixtures::EncodeJpeg(40, 30, grey));
  // A 24-bit icon whose AND mask leaves the bottom-left pixel out.
  const Size size = SkinSize(12);
  std::vector<std::vector<std::uint32_t>> rows(size.height, std::vector<std::uint32_t>(size.width, 0xC08040));
  // In an AND mask 0 keeps the picture's pixel and 1 leaves it out.
  std::vector<std::vector<int>> mask(size.height, std::vector<int>(size.width, 0));
  mask[size.height - 1][0] = 1;
  raster_fixtures::DibLayout dib;
  dib.width = size.width;
  dib.height = 2 * size.height;  // picture and mask
  dib.bits = raster_fixtures::PackRows(rows, 24);
  const auto and_mask = raster_fixtures::PackMask(mask);
  // The mask has to follow the colour rows directly, which is where an icon reader looks for it.
  dib.bits.insert(dib.bits.end(), and_mask.begin(), and_mask.end());
  raster_fixtures::IconImage icon;
  // The directory entry holds width and height in one byte each, so these sizes must stay below
  // 256.
  icon.dir_width = static_cast<std::uint8_t>(size.width);
  icon.dir_height = static_cast<std::uint8_t>(size.height);
  icon.dir_bpp = 24;
  icon.data = raster_fixtures::BuildDib(dib);
  fixture.dir.Write("skin/mode.ICO", raster_fixtures::BuildIco({icon}));
  ASSERT_TRUE(fixture.Start());
  fixture.Pump();
  ASSERT_TRUE(fixture.display.Boxes().empty()) << fixture.display.Boxes()[0];
  const std::uint32_t background = Shown(5, 5);
  // JPEG is lossy, so each channel may be up to 3 away from 0x80; the icon's colours are stored
  // exactly and must match exactly.
  for (int shift : {16, 8, 0}) EXPECT_NEAR(static_cast<int>((background >> shift) & 0xFF), 0x80, 3);
  EXPECT_EQ(ShownInside(Main().Image(Element::kTimeMode)), 0xC08040u);
}

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

// A fault that ends the player gives the one fault status, and each box's
// text is also one line on standard error naming the file, or the line of
// player.ini in the words skin-tool check uses.
TEST(FaultReportTest, FaultsEndWithTheFaultStatusAndALineOnStandardError) {
  const struct {
    const char* what;
    // Null leaves the default lines as they are; clearing them means that no player.ini is
    // written.
    std::function<void(std::vector<std::string>&)> edit;
    std::vector<int> skip;
    std::string line;  // after "player: ", with {dir} for the program folder
  } cases[] = {
      {"missing digit picture",
       nullptr,
       {20},
       "player.ini line 21 (the digit 3 picture): графический файл по пути {dir}skin/line20.bmp не найден приложение "
       "будет закрыто"},
      {"missing button picture",
       nullptr,
       {3},
       "player.ini line 4 (the play button's idle picture): графический файл по пути {dir}skin/line3.bmp не найден "
       "приложение будет закрыто"},
      {"window width not a number",
       [](auto& l) { l[67] = "wide"; },
       {},
       "player.ini line 68 (the window's width): 'wide' is not a valid integer value"},
      {"short file",
       [](auto& l) { l.resize(60); },
       {},
       "player.ini line 68 (the window's width): List index out of bounds (67)"},
      {"no player.ini", [](auto& l) { l.clear(); }, {}, "{dir}player.ini: Cannot open file {dir}player.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerFixture local;
    auto lines = DefaultSkinLines();
    if (c.edit) c.edit(lines);
    if (!lines.empty()) local.WriteSkin(lines, c.skip);
    app::PlayerOptions options = local.options;
    options.program_dir = local.dir.dir();
    ::testing::internal::CaptureStderr();
    // Goes through RunPlayer, which gives the exit status, instead of Start as the tests above do.
    const int status = app::RunPlayer(local.display, local.no_media, local.shell, options);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, app::kFaultExitStatus);
    // Guards the constant itself: a status of 0 would tell the caller that the run went well.
    EXPECT_NE(status, 0);
    std::string line = c.line;
    // Replaces each {dir}, of 5 characters, with the folder, which is known only now; the row
    // without player.ini holds two.
    for (std::size_t at; (at = line.find("{dir}")) != std::string::npos;) line.replace(at, 5, local.dir.dir());
    // Searches instead of comparing the whole output, so other lines may stand beside this one.
    EXPECT_NE(err.find("player: " + line + "\n"), std::string::npos) << err;
  }
}

// Each start-up fault's line on standard error is its box's text after the
// place it is about: the menu file, the skin file, or the line of player.ini
// whose picture or number is at fault.
TEST(FaultReportTest, StartUpFaultsAreNamedByTheirFileOrLine) {
  const struct {
    const char* what;
    // Gets the fixture as well as the lines, since some faults lie in the menu or in a picture
    // file.
    std::function<void(PlayerFixture&, std::vector<std::string>&)> edit;
    std::string where;  // with {dir} for the program folder
  } cases[] = {
      {"missing menu picture", [](auto& f, auto&) { f.WriteMenu("pict1=gone.bmp;pict2=;pict3=;music=;left=0;top=0;"); },
       "{dir}tree.ini"},
      {"damaged menu group", [](auto& f, auto&) { f.dir.Write("tree.ini", std::string("1x")); }, "{dir}tree.ini"},
      {"menu text fault", [](auto& f, auto&) { f.WriteMenu(std::string(kEmptyMenu) + "["); }, "{dir}tree.ini"},
      {"undecodable button picture",
       [](auto& f, auto& l) {
         // A button picture that cannot be decoded is named by the file alone, unlike the splash
         // picture below, which is named by its line.
         l[5] = "skin/bad.gif";
         f.dir.Write("skin/bad.gif", std::string("GIF89a broken"));
       },
       "{dir}player.ini"},
      {"splash time not a number", [](auto&, auto& l) { l[0] = "abc"; },
       "player.ini line 1 (the splash's time in milliseconds)"},
      {"undecodable splash picture",
       [](auto& f, auto& l) {
         l[0] = "100";
         l[1] = "skin/line1.gif";
         f.dir.Write("skin/line1.gif", std::string("not a picture"));
       },
       "player.ini line 2 (the splash picture)"},
      {"undecodable splash picture of no time",
       [](auto& f, auto& l) {
         // The row above gives the splash 100 ms and this one none; the undecodable picture is
         // reported in both.
         l[0] = "0";
         l[1] = "skin/line1.gif";
         f.dir.Write("skin/line1.gif", std::string("not a picture"));
       },
       "player.ini line 2 (the splash picture)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerFixture local;
    auto lines = DefaultSkinLines();
    c.edit(local, lines);
    local.WriteSkin(lines);
    ::testing::internal::CaptureStderr();
    // A splash fault lets Start succeed, so the pump runs under the capture too; after a failed
    // Start there is nothing to pump.
    if (local.Start()) local.Pump();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(local.display.Boxes().size(), 1u);
    std::string where = c.where;
    for (std::size_t at; (at = where.find("{dir}")) != std::string::npos;) where.replace(at, 5, local.dir.dir());
    // Compares the whole output, so a second line would fail. The text is taken from the box,
    // which proves that both say the same.
    EXPECT_EQ(err, "player: " + where + ": " + local.display.Boxes()[0] + "\n");
  }
}

// The help page that cannot be shown is said in a box naming its full path,
// and on standard error; a working handler shows nothing.
TEST(HelpTest, HelpThatCannotOpenSaysSoWithThePagesFullPath) {
  const struct {
    const char* what;
    bool page;
    // What the shell reports when asked to open the page; nullopt lets it succeed.
    std::optional<std::string> failure;
    const char* reason;  // nullptr: no box
  } cases[] = {
      {"page and handler", true, std::nullopt, nullptr},
      {"no Help.html", false, std::nullopt, "the file does not exist"},
      {"no handler", true, "no program to show it was found", "no program to show it was found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerFixture local;
    local.WriteSkin(DefaultSkinLines());
    if (c.page) local.dir.Write("Help.html", std::string("<html></html>"));
    local.shell.failure = c.failure;
    ASSERT_TRUE(local.Start());
    local.Pump();
    app::MainWindow& main = *local.run->Main();
    const std::size_t boxes = local.display.Boxes().size();
    ::testing::internal::CaptureStderr();
    local.display.Click(main.WindowId(), main.Image(Element::kHelp)->Left() + 1, main.Image(Element::kHelp)->Top() + 1);
    local.Pump();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string page = local.dir.dir() + "Help.html";
    // Without a page the shell is not asked at all; with a page but no handler it is asked, and
    // its own words become the reason in the box.
    EXPECT_EQ(local.shell.opened, c.page ? std::vector<std::string>{page} : std::vector<std::string>{});
    if (!c.reason) {
      EXPECT_EQ(local.display.Boxes().size(), boxes);
      EXPECT_EQ(err, "");
      continue;
    }
    const std::string text = "Cannot open the help page \"" + page + "\": " + c.reason;
    ASSERT_EQ(local.display.Boxes().size(), boxes + 1);
    EXPECT_EQ(local.display.Boxes().back(), text);
    EXPECT_EQ(err, "player: " + text + "\n");
  }
}

}  // namespace
}  // namespace testing_support
