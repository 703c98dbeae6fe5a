#pragma once
// The player's command line: what it asks for and the usage text.
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;
  // The skin's folder as given; empty: the program's own folder.
  std::string skin_dir;
};

// The arguments after the program's name. Throws EUsageError for an
// unknown option or one without its value.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();

// The skin folder as the player's run wants it: absolute, with its
// trailing separator. Throws ESkinFolderError when it is missing or has no
// player.ini.
std::string SkinFolder(const std::string& dir);

}  // namespace app
