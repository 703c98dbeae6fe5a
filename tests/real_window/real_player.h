#pragma once
// The real player program, copied alone into a folder with a test skin and
// started on a private Xvfb display.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/player/skin_fixture.h"
#include "support/xvfb.h"

namespace testing_support {

class RealPlayer;

// A time display's images, in the order of their places.
enum DigitPlace { kHoursTens, kHoursUnits, kMinutesTens, kMinutesUnits, kSecondsTens, kSecondsUnits };

// Waits `time` before a check that input or an event had no effect, where
// no later input or event can show that the player has dealt with it; the
// caller says why.
void WaitWithoutMarker(std::chrono::milliseconds time);

// A menu item whose three 40 x 20 pictures are solid colours of their own.
struct ItemLook {
  std::string name;
  std::uint32_t normal, hover, selected;
};

// Writes the item's pictures into the player's skin folder and gives its
// menu text, playing `music` (empty: a folder) at (`left`, `top`).
std::string ItemText(RealPlayer& player, const ItemLook& look, const std::string& music, int left, int top);

class RealPlayer {
 public:
  static constexpr int kScreenWidth = 800;
  static constexpr int kScreenHeight = 600;

  // `folder_label` becomes part of the program folder's name.
  explicit RealPlayer(const std::string& folder_label = "");
  ~RealPlayer();

  // Copies the player into the skin's folder and starts it from
  // `working_dir`; true once its window is on screen. The menu text is
  // coded byte for byte.
  bool Start(const std::string& menu_text, const std::string& working_dir = "/");
  // Writes a tone `tone_ms` long as `media` in the skin's folder and starts
  // with a menu of one item at (150, 20), a 40 x 20 picture of kItemColour in
  // all its looks, that plays it; true once the item shows at kOneItem.
  bool StartWithOneItem(const std::string& media, int tone_ms);
  static constexpr std::uint32_t kItemColour = 0x3366AA;
  static constexpr WindowPoint kOneItem{160, 30};
  // The window's pixel at a point of its client area, from a fresh screenshot.
  std::uint32_t Pixel(int x, int y);
  // Waits up to `ms` until the pixel shows `colour`.
  bool WaitForPixel(int x, int y, std::uint32_t colour, int ms);
  void Click(int x, int y);
  std::uint32_t Pixel(WindowPoint at) { return Pixel(at.x, at.y); }
  bool WaitForPixel(WindowPoint at, std::uint32_t colour, int ms) { return WaitForPixel(at.x, at.y, colour, ms); }
  void Click(WindowPoint at) { Click(at.x, at.y); }

  // Skin elements by name, where the fixture's skin placed them: `index`
  // picks one of an element's images (a digit of a time display), `picture`
  // one of the pictures it shows (PictureColour).
  WindowPoint CentreOf(skin::Element element, int index = 0) const { return skin.PlaceOf(element, index).Centre(); }
  std::uint32_t PixelOf(skin::Element element, int index = 0) { return Pixel(CentreOf(element, index)); }
  // Waits up to `ms` until the element's centre shows its picture `picture`.
  bool WaitForPicture(skin::Element element, int picture, int ms, int index = 0);
  void ClickElement(skin::Element element, int index = 0) { Click(CentreOf(element, index)); }
  // Runs xdotool with window-relative points already turned into screen ones.
  void Xdotool(const std::vector<std::string>& xdotool_args);
  // The pointer's place on the screen.
  std::optional<std::pair<int, int>> Pointer();
  // Waits up to `ms` until the pointer stands at `screen`; its place then.
  std::optional<std::pair<int, int>> WaitForPointer(std::pair<int, int> screen, int ms);
  // Stops and continues the player process, so that input sent meanwhile
  // reaches it as one batch.
  void Suspend();
  void Resume();
  // The process's peak resident memory so far, in kB (its VmHWM), or -1.
  long PeakRssKb() const;
  // True when the process ended (with exit status 0) within `ms`.
  bool WaitForCleanExit(int ms);
  pid_t Pid() const { return pid_; }
  std::string exit_report;  // how the process ended, for failure messages

  // Set before Start(): the player's arguments, and a folder of its own for
  // the program (empty: the skin's folder).
  std::vector<std::string> args;
  std::string program_dir;

  XvfbServer x{kScreenWidth, kScreenHeight};
  PlayerFixture skin;
  WindowGeometry geometry;

 private:
  pid_t pid_ = -1;
};

}  // namespace testing_support
