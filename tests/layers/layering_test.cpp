// The include structure: each folder includes only itself and the folders
// below it, so the layers stay layers and no circle can form between them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lower numbers lie lower. Inside the platform each part has its own rank;
// parts of one rank are independent of each other.
const std::map<std::string, int> kRanks = {
    {"platform/errors.h", 0}, {"platform/text", 1},  {"platform/files", 2}, {"platform/graphics", 3},
    {"platform/display", 3},  {"platform/media", 3}, {"platform/shell", 3}, {"platform/mpris", 3}, {"platform/ui", 4},
    {"skin", 10},             {"menu", 11},          {"playback", 12},      {"app", 13},
};

// The part a source path (relative to the source folder) belongs to.
std::string PartOf(const std::string& path) {
  std::string best;
  for (const auto& [part, rank] : kRanks) {
    const bool inside = path == part || path.rfind(part + "/", 0) == 0;
    if (inside && part.size() > best.size()) best = part;
  }
  return best;
}

struct Include {
  std::string file;
  std::string target;
};

std::vector<Include> IncludesUnder(const fs::path& root, const std::string& folder) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (std::regex_search(line, match, kInclude)) {
        found.push_back({fs::relative(entry.path(), root).generic_string(), match[1]});
      }
    }
  }
  return found;
}

TEST(Layering, NoFolderIncludesOneAboveOrBesideIt) {
  const fs::path root = PLAYER_SOURCE_DIR;
  std::vector<std::string> wrong;
  int checked = 0;
  for (const char* folder : {"platform", "skin", "menu", "playback", "app"}) {
    for (const Include& include : IncludesUnder(root, folder)) {
      ++checked;
      const std::string from = PartOf(include.file);
      const std::string to = PartOf(include.target);
      if (to.empty()) {
        wrong.push_back(include.file + " includes \"" + include.target + "\", which is in no layer");
      } else if (from != to && kRanks.at(to) >= kRanks.at(from)) {
        wrong.push_back(include.file + " includes \"" + include.target + "\" (" + to + " is not below " + from + ")");
      }
    }
  }
  EXPECT_GT(checked, 100);  // the walk found the sources
  for (const std::string& line : wrong) ADD_FAILURE() << line;
}

TEST(Layering, TheCheckTellsUpFromDown) {
  EXPECT_EQ(PartOf("app/main_window.h"), "app");
  EXPECT_EQ(PartOf("platform/graphics/picture.h"), "platform/graphics");
  EXPECT_EQ(PartOf("platform/errors.h"), "platform/errors.h");
  EXPECT_EQ(PartOf("player/x.h"), "");
  EXPECT_LT(kRanks.at(PartOf("skin/skin_file.h")), kRanks.at(PartOf("playback/transport.h")));
}

}  // namespace
