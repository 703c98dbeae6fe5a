/*
 * Turns the program's arguments into a CommandLine and derives from it what start-up needs: the
 * view mode, the texts to print and a checked skin folder. ParseCommandLine comes first and only
 * reads the strings; ViewModeOf and SkinFolder then work on its result, and SkinFolder alone looks
 * at the disk. Nothing is printed here: what cannot be used is thrown, and main reports it and
 * ends with status 2.
 */
#include "app/command_line.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/errors.h"

namespace app {

namespace {

constexpr int kMaxScale = 4;
// A day: beyond it a kiosk never goes back by itself anyway.
constexpr int kMaxIdleSeconds = 86400;

// A whole number of plain digits from `low` to `high`; nothing otherwise.
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
  // Nine digits at most keep std::stoi from overflowing: 999999999 still fits a 32-bit int. Signs,
  // spaces and points are refused, so "-1" and "1.5" give nothing, while "007" is 7.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int value = std::stoi(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // Judged only after the loop, so --idle may stand before --kiosk. The value alone would not
  // tell, as "--idle 120" equals the default.
  bool idle_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option's value follows it, or its "=".
    const auto value_of = [&](const std::string& option) -> std::optional<std::string> {
      // `arg` still refers to the option after `++i`, and the loop then passes over the value,
      // even one that looks like an option: "--skin --kiosk" names a folder "--kiosk". An option
      // that comes last gives "", which the branches below refuse.
      if (arg == option) return i + 1 < args.size() ? args[++i] : "";
      // The "=" is part of the prefix, so "--scale=2" gives "2" while "--scaled" ends as an
      // unknown option.
      if (arg.rfind(option + "=", 0) == 0) return arg.substr(option.size() + 1);
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::kHelp;
    } else if (arg == "--version") {
      // Help wins over the version when both are asked for.
      if (line.action == CommandLine::Action::kRun) line.action = CommandLine::Action::kVersion;
    } else if (arg == "--fullscreen") {
      line.fullscreen = true;
    } else if (arg == "--kiosk") {
      line.kiosk = true;
    } else if (auto skin = value_of("--skin")) {
      if (skin->empty()) throw platform::UsageError("option --skin needs a folder");
      line.skin_dir = *skin;
    } else if (auto scale = value_of("--scale")) {
      const auto number = WholeNumber(*scale, 1, kMaxScale);
      if (!number) throw platform::UsageError("option --scale needs a whole number from 1 to 4");
      line.scale = *number;
    } else if (auto idle = value_of("--idle")) {
      const auto number = WholeNumber(*idle, 1, kMaxIdleSeconds);
      if (!number) throw platform::UsageError("option --idle needs whole seconds from 1 to 86400");
      line.idle_seconds = *number;
      idle_given = true;
    } else {
      throw platform::UsageError("unknown option: " + arg);
    }
  }
  // Only a kiosk goes back by itself; elsewhere the option would do nothing.
  if (idle_given && !line.kiosk && line.action == CommandLine::Action::kRun) {
    throw platform::UsageError("option --idle needs --kiosk");
  }
  return line;
}

platform::ViewMode ViewModeOf(const CommandLine& line, const char* gdk_scale) {
  platform::ViewMode mode;
  mode.fullscreen = line.fullscreen || line.kiosk;
  if (line.scale > 0) {
    mode.scale = line.scale;
  } else if (gdk_scale) {
    // A larger desktop factor than we offer is met as far as we go.
    const auto number = WholeNumber(gdk_scale, 1, 1000);
    // "6" gives 4; "0" and "1.5" are refused, and the mode keeps its own default scale.
    if (number) mode.scale = std::min(*number, kMaxScale);
  }
  return mode;
}

// The figures are written out by hand: 4 is kMaxScale, 3 s is Kiosk::kPointerRestMs and 120 is
// CommandLine::kDefaultIdleSeconds. A change to one of them needs a change here.
std::string UsageText() {
  return "Usage: player [OPTION]...\n"
         "Plays music from a picture menu in a window drawn from skin pictures.\n"
         "\n"
         "  --skin DIR   run the skin in DIR: player.ini, tree.ini, Help.html and the\n"
         "               skin's pictures are read from DIR, and the menu's relative\n"
         "               picture and media names are taken from it (default: the\n"
         "               program's own folder)\n"
         "  --scale N    show the window N times larger (N: 1 to 4), pictures with\n"
         "               sharp pixels; the default is the desktop's whole scale\n"
         "               factor (GDK_SCALE), else 1\n"
         "  --fullscreen fill the screen: the window as large as fits with its shape\n"
         "               kept, centred on black (--scale is then not used)\n"
         "  --kiosk      full screen for a public place: the close and help buttons\n"
         "               and the window system's close do nothing, the pointer hides\n"
         "               after 3 s without movement; SIGTERM or SIGINT ends the player\n"
         "               (exit status 0)\n"
         "  --idle SECONDS  with --kiosk: after this many seconds without input, stop\n"
         "               playing and go back to the menu's top level (default 120)\n"
         "  --help       show this text and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "Exit status: 0 when the player was closed, 1 when start-up failed,\n"
         "2 for a command line or skin folder it cannot use.\n";
}

std::string VersionText() { return std::string("Skin Player ") + PLAYER_VERSION + "\n"; }

std::string SkinFolder(const std::string& dir) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(dir, error);
  // The error_code forms report a failure instead of throwing, so a folder that cannot be examined
  // ends in the same SkinFolderError as a missing one.
  if (error || !std::filesystem::is_directory(folder, error)) {
    throw platform::SkinFolderError("skin folder not found: " + dir);
  }
  if (!std::filesystem::is_regular_file(folder / "player.ini", error)) {
    throw platform::SkinFolderError("no player.ini in the skin folder " + dir);
  }
  std::string name = folder.lexically_normal().string();
  // File names are appended directly, as in program_dir_ + "Help.html". Normalizing may already
  // leave the separator: "/a/skin/." becomes "/a/skin/", but "/a/b/../skin" becomes "/a/skin".
  if (name.back() != '/') name += '/';
  return name;
}

}  // namespace app
