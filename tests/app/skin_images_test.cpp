// The skin's images as the main window stacks them: every element and a
// menu item at one point, uncovered from the top down.
#include <gtest/gtest.h>

#include <span>

#include "app/main_window.h"
#include "skin/skin_layout.h"
#include "support/menu_test_support.h"
#include "support/player/skin_fixture.h"

namespace testing_support {
namespace {

using platform::ImageView;

// Puts the placed elements and one menu item at the same point, then peels the stack from the top:
// the pixel there must show the layer expected next, and hiding that layer bares the one below.
// The pictures are solid colours, so the colour read back tells which picture lies on top.
constexpr std::uint32_t kItemColour = 0x3366CC;

// Copies only the pointers, so that an element of several images, such as the digits of a time,
// fits a row like a single one.
std::vector<ImageView*> All(std::span<ImageView* const> images) { return {images.begin(), images.end()}; }

TEST(SkinImages, StackFromTheBackgroundToTheCloseButtonWithTheMenuBetween) {
  PlayerFixture fixture;
  std::vector<std::string> lines = DefaultSkinLines();
  // Sets each coordinate line to 100, so the elements share the top-left corner (100, 100) that
  // the menu item gets too.
  for (int line = skin::kFirstPlaceLine; line <= skin::kLastPlaceLine; ++line) lines[line] = "100";
  fixture.WriteSkin(lines);
  fixture.dir.Write("item.bmp", MakeKeyedBmp(30, 20, kItemColour));
  fixture.WriteMenu(std::string(kEmptyMenu) + "[" + Pairs(fixture.dir.dir() + "item.bmp", "", "", "", 100, 100) + "]");
  ASSERT_TRUE(fixture.Start());
  fixture.Pump();
  ASSERT_TRUE(fixture.display.Boxes().empty()) << fixture.display.Boxes()[0];
  app::MainWindow& window = *fixture.run->Main();
  using skin::Element;
  window.Image(Element::kThumb)->SetVisible(true);  // it lies on the track, at the same point

  const struct {
    const char* what;
    std::vector<ImageView*> images;
    std::uint32_t colour;
  } top_down[] = {
      {"close button", {window.Image(Element::kClose)}, SkinColour(16)},
      {"help button", {window.Image(Element::kHelp)}, SkinColour(11)},
      {"back button", {window.Image(Element::kBack)}, SkinColour(9)},
      {"menu item", {window.Slots()[0]}, kItemColour},
      {"time-mode button", {window.Image(Element::kTimeMode)}, SkinColour(12)},
      {"total time", All(window.ImagesOf(Element::kTotalTime)), SkinColour(17)},
      {"current time", All(window.ImagesOf(Element::kCurrentTime)), SkinColour(17)},
      {"thumb", {window.Image(Element::kThumb)}, SkinColour(15)},
      {"position track", {window.Image(Element::kTrack)}, SkinColour(14)},
      {"stop button", {window.Image(Element::kStop)}, SkinColour(8)},
      {"pause button", {window.Image(Element::kPause)}, SkinColour(5)},
      {"play button", {window.Image(Element::kPlay)}, SkinColour(3)},
      {"background", {}, SkinColour(2)},
  };
  // The order of the rows matters: a layer can be read only once the ones above it are hidden.
  for (const auto& layer : top_down) {
    fixture.Pump();
    // (102, 102) is two pixels inside the images, clear of the bottom-left pixel that holds the
    // transparent colour.
    EXPECT_EQ(fixture.display.PixelAt(window.WindowId(), 102, 102), layer.colour) << layer.what;
    for (ImageView* image : layer.images) image->SetVisible(false);
  }
}

}  // namespace
}  // namespace testing_support
