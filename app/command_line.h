#pragma once
// The player's command line: what it asks for and the usage text.
#include <string>
#include <vector>

#include "platform/display/view.h"

namespace app {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;
  // The skin's folder as given; empty: the program's own folder.
  std::string skin_dir;
  // --scale: the window this many times larger; 0 when not given.
  int scale = 0;
  bool fullscreen = false;
  // Full screen for a public place (the player cannot be closed by its
  // user), back to the menu's top after `idle_seconds` without input.
  bool kiosk = false;
  int idle_seconds = kDefaultIdleSeconds;
  static constexpr int kDefaultIdleSeconds = 120;
};

// The arguments after the program's name. Throws UsageError for an
// unknown option or one without its value.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// How the windows are shown: full screen for --fullscreen and --kiosk, else
// --scale, else the desktop's whole scale factor (`gdk_scale`, GDK_SCALE's
// value, may be null).
platform::ViewMode ViewModeOf(const CommandLine& line, const char* gdk_scale);

std::string UsageText();
std::string VersionText();

// The skin folder as the player's run wants it: absolute, with its
// trailing separator. Throws SkinFolderError when it is missing or has no
// player.ini.
std::string SkinFolder(const std::string& dir);

}  // namespace app
