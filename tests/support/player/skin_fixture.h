#pragma once
// A small complete skin written into a temporary folder, and the player run
// on the in-memory display over it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/player_run.h"
#include "platform/display/memory/memory_display.h"
#include "platform/media/media_device.h"
#include "platform/shell/shell_open.h"
#include "skin/skin_layout.h"
#include "support/test_support.h"

namespace testing_support {

inline constexpr std::uint32_t kKey = 0xFF00FF;  // magenta: left out by transparent images

// A 24-bit bottom-up BMP of `width` x `height` filled by `pixel(x, y)` (0xRRGGBB).
std::vector<std::uint8_t> MakeBmp(int width, int height, const std::function<std::uint32_t(int, int)>& pixel);
// A solid picture of `colour` whose bottom-left pixel is the key colour, so
// that a transparent image shows the colour everywhere but there.
std::vector<std::uint8_t> MakeKeyedBmp(int width, int height, std::uint32_t colour);

// The test skin: every picture line names skin/lineN.bmp (a keyed picture of
// SkinColour(N) and SkinSize(N)); places and window size are fixed below.
std::uint32_t SkinColour(int line);
struct Size {
  int width;
  int height;
};
Size SkinSize(int line);
std::vector<std::string> DefaultSkinLines();  // 69 lines
// The colour of picture `picture` of what the element shows (a digit's for a
// time display): a button's look, say skin::kActiveLook.
std::uint32_t PictureColour(skin::Element element, int picture = 0);
std::string JoinLines(const std::vector<std::string>& lines, const std::string& end = "\n");

// A point of the window, in the skin's pixels.
struct WindowPoint {
  int x;
  int y;
};
// Where one image of the skin lies in the window.
struct ImageBox {
  int left;
  int top;
  int width;
  int height;

  WindowPoint Centre() const { return {left + width / 2, top + height / 2}; }
};

// A menu whose root has no items. Every fixture starts with it as tree.ini,
// so that tests about the skin need no menu of their own.
inline constexpr char kEmptyMenu[] = "pict1=;pict2=;pict3=;music=;left=0;top=0;";

// A media system whose every open fails, for tests that play nothing.
class NoMediaSystem : public platform::MediaSystem {
 public:
  std::unique_ptr<platform::MediaDevice> Open(std::string_view) override;
};

// Records the documents the player asks the desktop to open; with a
// `failure` set, the handler fails with it, as from the reaping thread.
class RecordingShell : public platform::ShellOpener {
 public:
  void Open(const std::string& file, FailureHandler on_failure) override {
    opened.push_back(file);
    if (failure) std::thread([on_failure, reason = *failure] { on_failure(reason); }).join();
  }
  std::vector<std::string> opened;
  std::optional<std::string> failure;
};

class PlayerFixture {
 public:
  // `folder_label` becomes part of the program folder's name.
  explicit PlayerFixture(const std::string& folder_label = "");
  ~PlayerFixture();
  PlayerFixture(const PlayerFixture&) = delete;
  PlayerFixture& operator=(const PlayerFixture&) = delete;

  // Writes player.ini with `lines` and the pictures it names (skin/lineN.bmp
  // for lines 1..26, unless `skip` lists the line), of SkinSize(line) unless
  // `sizes` gives the line another.
  void WriteSkin(const std::vector<std::string>& lines, const std::vector<int>& skip = {});
  // Where the skin written last places image `index` of `element` (the thumb
  // at the track's start, a time display's digits in the order of their
  // places), at the size of its first picture.
  ImageBox PlaceOf(skin::Element element, int index = 0) const;
  // Replaces tree.ini with the coded form of `menu_text`.
  void WriteMenu(const std::string& menu_text);
  // Starts the player over the folder (or `options`' own); false when
  // start-up ended it.
  bool Start(platform::MediaSystem* media = nullptr);
  // Runs pending events, paints and due ticks (the first runs the splash).
  void Pump() { run->Application().RunPending(); }

  TempDir dir;
  std::map<int, Size> sizes;  // picture sizes by skin line, for WriteSkin
  app::PlayerOptions options;
  platform::MemoryDisplay display;
  NoMediaSystem no_media;
  RecordingShell shell;
  std::unique_ptr<app::PlayerRun> run;

 private:
  int Number(int line) const;
  Size PictureSize(int line) const;

  std::vector<std::string> skin_lines_;
};

}  // namespace testing_support
