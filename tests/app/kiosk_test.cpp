// The player in a public place: no way out for its user but the system's
// end request, a pointer that hides while it rests, and the way back to the
// menu's top after a while without input.
#include "app/kiosk.h"

#include <gtest/gtest.h>

#include "support/player/playback_fixture.h"

namespace testing_support {
namespace {

using skin::Element;

using platform::DisplayEvent;

constexpr int kIdleSeconds = 5;

app::PlayerOptions KioskOptions() {
  app::PlayerOptions options;
  options.kiosk = true;
  options.idle_seconds = kIdleSeconds;
  return options;
}

// A piece at the top and a submenu with another.
class KioskTest : public ::testing::Test {
 protected:
  KioskTest()
      : p(MenuText(MenuItem(0, "a.wav") + MenuItem(1, "", MenuItem(2, "b.wav"))), DefaultSkinLines(), {},
          KioskOptions()) {
    p.media.Add("a.wav", 600'000);
    p.media.Add("b.wav", 600'000);
    p.player.dir.Write("Help.html", "<p>help</p>");
    p.Pump();
  }
  platform::MemoryDisplay& Display() { return p.player.display; }
  bool Ended() { return p.player.run->Application().Terminated(); }

  PlaybackPlayer p;
};

TEST_F(KioskTest, OnlyTheSystemsEndRequestEndsIt) {
  const struct {
    const char* what;
    std::function<void()> act;
  } refused[] = {
      {"the close button", [&] { p.Press(p.Main().Image(Element::kClose)); }},
      {"the window system's close",
       [&] {
         Display().Push({DisplayEvent::Kind::kCloseRequest, p.Window()});
       }},
      {"the help button", [&] { p.Press(p.Main().Image(Element::kHelp)); }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    c.act();
    p.Pump();
    EXPECT_FALSE(Ended());
  }
  // The help page would open a browser over the kiosk.
  EXPECT_TRUE(p.player.shell.opened.empty());
  EXPECT_TRUE(p.Boxes().empty());

  Display().Push({DisplayEvent::Kind::kEndRequest, p.Window()});
  p.Pump();
  EXPECT_TRUE(Ended());
  p.player.run->Shutdown();
  EXPECT_TRUE(Display().pointer_shown);  // given back as the player goes
}

TEST_F(KioskTest, ThePointerHidesWhileItRests) {
  p.Tick(app::Kiosk::kPointerRestMs - 100);
  EXPECT_TRUE(Display().pointer_shown);
  Display().Move(p.Window(), 50, 50);
  p.Pump();
  p.Tick(app::Kiosk::kPointerRestMs - 100);  // the rest starts again at each movement
  EXPECT_TRUE(Display().pointer_shown);
  p.Tick(100);
  EXPECT_FALSE(Display().pointer_shown);
  Display().Move(p.Window(), 51, 50);
  p.Pump();
  EXPECT_TRUE(Display().pointer_shown);
}

TEST_F(KioskTest, WithoutInputItStopsAndGoesBackToTheTop) {
  p.Choose(2);  // the submenu
  p.Choose(1);  // its piece
  ASSERT_EQ(p.ModelLook(), Look::kPlaying);
  ASSERT_NE(p.player.run->Menu()->Level().parent, nullptr);
  ASSERT_FALSE(p.Main().Slots()[1]->Visible());

  // Any input puts the return off.
  p.Tick(kIdleSeconds * 1000 - 100);
  Display().Move(p.Window(), 5, 5);
  p.Pump();
  p.Tick(kIdleSeconds * 1000 - 100);
  EXPECT_EQ(p.ModelLook(), Look::kPlaying);
  EXPECT_NE(p.player.run->Menu()->Level().parent, nullptr);

  p.Tick(100);
  EXPECT_EQ(p.ModelLook(), Look::kStopped);
  EXPECT_EQ(p.PictureLook(), Look::kStopped);
  EXPECT_EQ(p.player.run->Menu()->Level().parent, nullptr);
  EXPECT_TRUE(p.Main().Slots()[1]->Visible());  // the top level's two items
}

// Without --kiosk the player closes as ever and the pointer stays.
TEST(NoKiosk, ClosesAndKeepsThePointer) {
  PlaybackPlayer p(LeafMenu({"a.wav"}));
  p.Pump();
  p.Tick(app::Kiosk::kPointerRestMs * 2);
  EXPECT_TRUE(p.player.display.pointer_shown);
  EXPECT_EQ(p.player.run->KioskMode(), nullptr);
  p.Press(p.Main().Image(Element::kClose));
  EXPECT_TRUE(p.player.run->Application().Terminated());
}

}  // namespace
}  // namespace testing_support
