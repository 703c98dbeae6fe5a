#include "app/command_line.h"

#include <filesystem>
#include <system_error>

#include "platform/errors.h"

namespace app {

namespace {

const char kSkinOption[] = "--skin";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  const std::string skin_equals = std::string(kSkinOption) + "=";
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::kHelp;
    } else if (arg == "--version") {
      // Help wins over the version when both are asked for.
      if (line.action == CommandLine::Action::kRun) line.action = CommandLine::Action::kVersion;
    } else if (arg == kSkinOption || arg.rfind(skin_equals, 0) == 0) {
      line.skin_dir = arg == kSkinOption ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(skin_equals.size());
      if (line.skin_dir.empty()) throw platform::EUsageError("option --skin needs a folder");
    } else {
      throw platform::EUsageError("unknown option: " + arg);
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: player [OPTION]...\n"
         "Plays music from a picture menu in a window drawn from skin pictures.\n"
         "\n"
         "  --skin DIR   run the skin in DIR: player.ini, tree.ini, Help.html and the\n"
         "               skin's pictures are read from DIR, and the menu's relative\n"
         "               picture and media names are taken from it (default: the\n"
         "               program's own folder)\n"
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
  if (error || !std::filesystem::is_directory(folder, error)) {
    throw platform::ESkinFolderError("skin folder not found: " + dir);
  }
  if (!std::filesystem::is_regular_file(folder / "player.ini", error)) {
    throw platform::ESkinFolderError("no player.ini in the skin folder " + dir);
  }
  std::string name = folder.lexically_normal().string();
  if (name.back() != '/') name += '/';
  return name;
}

}  // namespace app
