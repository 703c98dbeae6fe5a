#pragma once
// The skin check: every fault of a skin and its menu, found the way the
// player would meet them, and what will look wrong though it works.
#include <string>
#include <vector>

namespace skin_tool {

struct CheckResult {
  std::vector<std::string> problems;  // each one line of UTF-8, naming the file and the place
  std::vector<std::string> warnings;
  std::vector<std::string> hints;  // what may explain many problems at once
};

// `program_dir` is the skin's folder as the player holds it: with its
// trailing separator. Menu pictures and media are named relative to
// `base_folder` (with its trailing separator), as in the player.
CheckResult CheckSkin(const std::string& program_dir, const std::string& base_folder);

}  // namespace skin_tool
