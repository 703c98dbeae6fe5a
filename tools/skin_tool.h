#pragma once
// The skin-tool program, kept here so tests can run its commands directly.
#include <ostream>
#include <string>
#include <vector>

namespace skin_tool {

inline constexpr int kToolDone = 0;     // nothing wrong; warnings allowed
inline constexpr int kToolProblem = 1;  // the skin has a problem
inline constexpr int kToolUsage = 2;    // could not run: usage, or no such folder

// `args` are the command-line arguments after the program name:
//   check PROGRAM_DIR            every problem of the skin and its menu
//   render PROGRAM_DIR OUT_DIR   the window in each state as PNGs and index.html
//   explain PROGRAM_DIR          player.ini line by line with what it means
// Relative menu names are read from `base_folder` (with its trailing
// separator), as the player reads them from the folder it starts in.
int RunSkinTool(const std::vector<std::string>& args, const std::string& base_folder, std::ostream& out,
                std::ostream& err);

// player.ini of `program_dir` (with its trailing separator) explained,
// one line of UTF-8 per line or pair of lines. Raises the file's read error.
std::vector<std::string> ExplainSkin(const std::string& program_dir);

}  // namespace skin_tool
