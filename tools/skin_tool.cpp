/*
 * Runs the check, render and explain commands from arguments that are already split, writes to the
 * streams it is given and answers with an exit status. RunSkinTool settles usage and the folder
 * first, then passes the folder on with a trailing separator, which the functions below rely on
 * when they append a file name. What is wrong with the skin gives kToolProblem; a bad call or an
 * output that cannot be written gives kToolUsage.
 */
#include "tools/skin_tool.h"

#include <chrono>
#include <filesystem>

#include "skin/skin_file.h"
#include "skin/skin_lines.h"
#include "tools/skin_check.h"
#include "tools/skin_render.h"
#include "tools/tool_text.h"

namespace skin_tool {

namespace {

using tool_text::LineLabel;
using tool_text::LinesLabel;
using tool_text::Quoted;

constexpr char kUsage[] =
    "usage: skin-tool check PROGRAM_DIR            list every problem of the skin and its menu\n"
    "       skin-tool render PROGRAM_DIR OUT_DIR   draw the window in each state: PNGs and index.html\n"
    "       skin-tool explain PROGRAM_DIR          print player.ini with what each line means\n"
    "\n"
    "PROGRAM_DIR holds player.ini, tree.ini and the skin pictures, as the player's\n"
    "folder does. Names in the menu (pictures and media) are taken from the working\n"
    "folder, as the player takes them: run skin-tool where the player is started.\n"
    "Line numbers are 1-based, as an editor counts them (the first line is line 1).\n"
    "Exit status: 0 nothing wrong (warnings allowed), 1 a problem was found,\n"
    "2 it could not run (wrong usage, no such folder, an output it cannot write).\n";

// Only for words that take a plain "s": 1 gives "1 problem", 0 gives "0 problems".
std::string Plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

int Check(const std::string& dir, const std::string& base_folder, std::ostream& out) {
  const CheckResult result = CheckSkin(dir, base_folder);
  for (const std::string& problem : result.problems) out << problem << "\n";
  for (const std::string& warning : result.warnings) out << "warning: " << warning << "\n";
  for (const std::string& hint : result.hints) out << "hint: " << hint << "\n";
  // Hints do not count here: a result with hints alone still ends in "no problems". Two warnings
  // and no problem end in "no problems, 2 warnings", with status 0.
  if (result.problems.empty() && result.warnings.empty()) {
    out << "no problems\n";
  } else {
    out << (result.problems.empty() ? std::string("no problems") : Plural(result.problems.size(), "problem")) << ", "
        << Plural(result.warnings.size(), "warning") << "\n";
  }
  return result.problems.empty() ? kToolDone : kToolProblem;
}

int Render(const std::string& dir, const std::string& base_folder, const std::string& out_dir, std::ostream& out,
           std::ostream& err) {
  // A steady clock, so a change of the system time cannot distort the durations printed below.
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::string> boxes;
  std::vector<RenderedState> states;
  try {
    states = RenderStates(dir, base_folder, boxes);
  } catch (const std::exception& error) {
    err << "skin-tool: " << error.what() << "\n";
    return kToolProblem;
  }
  const auto drawn = std::chrono::steady_clock::now();
  // Kept apart from the drawing above because the status differs: a failure to draw is put down to
  // the skin, a failure to write to the output folder.
  try {
    WriteStates(states, out_dir);
  } catch (const std::exception& error) {
    err << "skin-tool: " << error.what() << "\n";
    return kToolUsage;
  }
  const auto written = std::chrono::steady_clock::now();
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  for (const RenderedState& state : states) out << state.name << ".png  " << state.title << "\n";
  out << Plural(states.size(), "state") << " drawn in " << duration_cast<milliseconds>(drawn - began).count()
      << " ms, written in " << duration_cast<milliseconds>(written - drawn).count() << " ms to "
      << (std::filesystem::path(out_dir) / "index.html").string() << "\n";
  // What the player would have shown in its error boxes on the way.
  for (const std::string& box : boxes) out << "the player showed: " << box << "\n";
  // The pictures are complete and written by now, but a box shown on the way still makes the run
  // count as a problem.
  return boxes.empty() ? kToolDone : kToolProblem;
}

int Explain(const std::string& dir, std::ostream& out, std::ostream& err) {
  std::vector<std::string> lines;
  try {
    lines = ExplainSkin(dir);
  } catch (const std::exception& error) {
    err << "skin-tool: player.ini: " << error.what() << "\n";
    return kToolProblem;
  }
  for (const std::string& line : lines) out << line << "\n";
  return kToolDone;
}

}  // namespace

std::vector<std::string> ExplainSkin(const std::string& program_dir) {
  const skin::SkinFile file = skin::SkinFile::Load(program_dir + "player.ini");
  const int count = file.LineCount();
  std::vector<std::string> lines;
  for (int index = 0; index < count; ++index) {
    // Surplus lines are listed too, and must be caught before the lookup below, which is asked
    // only about indexes the player reads.
    if (index >= skin::kSkinLineCount) {
      lines.push_back(LineLabel(index) + ": not read by the player: " + Quoted(file.Line(index)));
      continue;
    }
    const skin::SkinLineMeaning meaning = skin::MeaningOfSkinLine(index);
    // A pair shares one output line. If the file ends after the first half, that half falls
    // through and is printed as a single line.
    if (meaning.opens_pair && index + 1 < count) {
      const skin::SkinLineMeaning second = skin::MeaningOfSkinLine(index + 1);
      lines.push_back(LinesLabel(index, index + 1) + ": " + meaning.element + ", " + meaning.role + " and " +
                      second.role + ": " + file.Line(index) + ", " + file.Line(index + 1));
      // Steps over the second half, which is already printed; the loop's own increment then moves
      // past the pair.
      ++index;
      continue;
    }
    const std::string what =
        meaning.role == "picture" ? meaning.element + " picture" : meaning.element + ", " + meaning.role;
    const std::string value =
        meaning.kind == skin::SkinLineKind::kPicture ? Quoted(file.Line(index)) : file.Line(index);
    lines.push_back(LineLabel(index) + ": " + what + ": " + value);
  }
  // Indexes are 0-based and the range includes both ends: a file of 10 lines lacks index 10 up to
  // kSkinLineCount - 1.
  if (count < skin::kSkinLineCount) {
    lines.push_back(LinesLabel(count, skin::kSkinLineCount - 1) + ": missing; the player needs " +
                    std::to_string(skin::kSkinLineCount) + " lines");
  }
  return lines;
}

int RunSkinTool(const std::vector<std::string>& args, const std::string& base_folder, std::ostream& out,
                std::ostream& err) {
  // Without arguments the command is empty, matches nothing below and ends in the usage text on
  // `err`.
  const std::string command = args.empty() ? "" : args[0];
  if (args.size() == 1 && (command == "help" || command == "--help" || command == "-h")) {
    out << kUsage;
    return kToolDone;
  }
  // The counts include the command itself and must match exactly, so an extra argument is refused,
  // not ignored.
  const bool usage_ok =
      ((command == "check" || command == "explain") && args.size() == 2) || (command == "render" && args.size() == 3);
  if (!usage_ok) {
    err << kUsage;
    return kToolUsage;
  }
  std::error_code error;
  // With the error code passed in, a path that cannot be examined counts as no folder instead of
  // throwing.
  if (!std::filesystem::is_directory(args[1], error)) {
    err << "skin-tool: " << args[1] << ": no such folder\n";
    return kToolUsage;
  }
  // The player holds its folder with a trailing separator.
  std::string dir = args[1];
  // back() needs a character: an empty argument has already been refused above, as an empty path
  // is no directory. "skins/blue" becomes "skins/blue/".
  if (dir.back() != '/') dir += '/';
  if (command == "check") return Check(dir, base_folder, out);
  if (command == "render") return Render(dir, base_folder, args[2], out, err);
  return Explain(dir, out, err);
}

}  // namespace skin_tool
