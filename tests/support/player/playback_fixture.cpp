/*
 * Drives a started player as a user would and reads the result back from the model or from the
 * painted pixels. The constructor writes the skin and menu, starts the player with scripted media
 * and pumps once. Later clicks go through the in-memory display at points taken from the window's
 * images, and are pumped at once unless they are queued. The step builders wrap these actions so
 * that tables of cases can store and combine them.
 */
#include "support/player/playback_fixture.h"

#include <filesystem>

#include "support/menu_test_support.h"

namespace testing_support {

const char* LookName(Look look) {
  switch (look) {
    case Look::kIdle: return "Idle";
    case Look::kPlaying: return "Playing";
    case Look::kPaused: return "Paused";
    case Look::kStopped: return "Stopped";
    default: return "other";
  }
}

namespace {

// The one state with these three values, if any.
Look LookOf(bool play, bool pause, bool stop) {
  // Each argument says whether that button shows its active picture. Stopped lights both pause and
  // stop, while idle lights stop alone; the four combinations not listed, such as all three dark,
  // give kOther.
  if (!play && !pause && stop) return Look::kIdle;
  if (play && !pause && !stop) return Look::kPlaying;
  if (!play && pause && !stop) return Look::kPaused;
  if (!play && pause && stop) return Look::kStopped;
  return Look::kOther;
}

}  // namespace

// All three picture fields name the same file. Items are 25 pixels apart, so place 2 has its left
// edge at 60, and the 20-pixel pictures don't overlap.
std::string MenuItem(int place, const std::string& music, const std::string& children) {
  const std::string picture = "menu/item.bmp";
  return "[" + Pairs(picture, picture, picture, music, 10 + 25 * place, 100) + children + "]";
}

std::string MenuText(const std::string& items) { return std::string(kEmptyMenu) + "\r\n" + items; }

Step Then(Step first, Step second) {
  return [=](PlaybackPlayer& p) {
    first(p);
    second(p);
  };
}

// The image is looked up when the step runs, not when it is built, because constants such as kPlay
// are made before any player exists.
Step PressOn(skin::Element element, MouseButton button) {
  return [=](PlaybackPlayer& p) { p.Press(p.Main().Image(element), button); };
}

Step Choose(int slot) {
  return [=](PlaybackPlayer& p) { p.Choose(slot); };
}

std::string LeafMenu(const std::vector<std::string>& music) {
  std::string items;
  for (std::size_t i = 0; i < music.size(); ++i) items += MenuItem(static_cast<int>(i), music[i]);
  return MenuText(items);
}

PlaybackPlayer::PlaybackPlayer(const std::string& menu_text, const std::vector<std::string>& lines,
                               const std::map<int, Size>& sizes, const app::PlayerOptions& options) {
  // Sizes must be set before WriteSkin, which reads them to draw the pictures, and options before
  // Start, which copies them.
  player.sizes = sizes;
  player.options = options;
  player.WriteSkin(lines);
  player.dir.Write("menu/item.bmp", MakeKeyedBmp(20, 15, 0x1A2B3C));
  player.WriteMenu(menu_text);
  // Menu pictures are named relative to the current folder and read at start.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(player.dir.path());
  const bool started = player.Start(&media);
  std::filesystem::current_path(previous);
  if (!started) {
    throw std::runtime_error("the player did not start: " + (Boxes().empty() ? "" : Boxes()[0]));
  }
  Pump();  // the splash
}

// Slots count from 1 but the vector from 0. Without a pump the click stays pending, so a test can
// queue more events behind it.
void PlaybackPlayer::QueueChoice(int slot) {
  const ImageView* image = Main().Slots()[slot - 1];
  player.display.Click(Window(), image->Left() + 2, image->Top() + 2);
}

void PlaybackPlayer::ClickAt(int x, int y, MouseButton button) {
  player.display.Click(Window(), x, y, button);
  Pump();
}

void PlaybackPlayer::Press(const ImageView* image, MouseButton button) {
  ClickAt(image->Left() + 2, image->Top() + 2, button);
}

Look PlaybackPlayer::ModelLook() {
  switch (Playback().State()) {
    case playback::PlaybackState::kIdle: return Look::kIdle;
    case playback::PlaybackState::kPlaying: return Look::kPlaying;
    case playback::PlaybackState::kPaused: return Look::kPaused;
    case playback::PlaybackState::kStopped: return Look::kStopped;
  }
  return Look::kOther;
}

Look PlaybackPlayer::PictureLook() {
  // Gives 1 for the active picture, 0 for the idle one and -1 for any other colour, which makes
  // the whole look kOther.
  const auto shows = [this](const ImageView* image, int active_line, int idle_line) {
    const std::uint32_t colour = ShownInside(image);
    if (colour == SkinColour(active_line)) return 1;
    if (colour == SkinColour(idle_line)) return 0;
    return -1;
  };
  const int play = shows(Main().Image(skin::Element::kPlay), 4, 3);
  const int pause = shows(Main().Image(skin::Element::kPause), 6, 5);
  const int stop = shows(Main().Image(skin::Element::kStop), 8, 7);
  if (play < 0 || pause < 0 || stop < 0) return Look::kOther;
  return LookOf(play, pause, stop);
}

// Two pixels in from the top left misses the key-coloured pixel at the bottom left and still lies
// inside a 6x9 digit.
std::uint32_t PlaybackPlayer::ShownInside(const ImageView* image) {
  return player.display.PixelAt(Window(), image->Left() + 2, image->Top() + 2);
}

std::string PlaybackPlayer::DigitsShown(std::span<ImageView* const> images) {
  std::string text;
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Splits the six digits into pairs: 012345 reads "01 23 45".
    if (i == 2 || i == 4) text += ' ';
    char shown = '?';
    for (int d = 0; d <= 9; ++d) {
      if (ShownInside(images[i]) == SkinColour(17 + d)) shown = static_cast<char>('0' + d);
    }
    text += shown;
  }
  return text;
}

}  // namespace testing_support
