// The include structure, held against the build's own graph (build_graph.txt,
// written by cmake/build_graph.cmake): a file may include only files of the
// libraries its target links, directly or through others, so the layers stay
// layers and no circle can form between them. Every program is covered: the
// layers, the tools, the benchmarks, the fuzz targets and the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Target {
  std::string type;  // as CMake names it: STATIC_LIBRARY, EXECUTABLE, ...
  std::vector<fs::path> sources;
  std::vector<std::string> links;
  std::vector<fs::path> includes;  // in the compiler's search order
};

using Graph = std::map<std::string, Target>;

Graph ReadGraph(const fs::path& file) {
  Graph graph;
  std::ifstream in(file);
  Target* target = nullptr;
  for (std::string line; std::getline(in, line);) {
    const auto space = line.find(' ');
    const std::string kind = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (kind == "target") {
      target = &graph[value];
    } else if (target && !value.empty()) {
      if (kind == "type") target->type = value;
      if (kind == "source") target->sources.emplace_back(value);
      if (kind == "link") target->links.push_back(value);
      if (kind == "include") target->includes.emplace_back(value);
    }
  }
  return graph;
}

// The target and everything it links, directly or through others. Names
// outside the graph (system libraries) are left out.
std::set<std::string> Reach(const Graph& graph, const std::string& name) {
  std::set<std::string> reached;
  std::vector<std::string> next = {name};
  while (!next.empty()) {
    const std::string at = next.back();
    next.pop_back();
    const auto found = graph.find(at);
    if (found == graph.end() || !reached.insert(at).second) continue;
    for (const std::string& link : found->second.links) next.push_back(link);
  }
  return reached;
}

bool Inside(const fs::path& file, const fs::path& folder) {
  const auto [end, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return end == folder.end();
}

// The folder a library owns: the one that holds all its sources.
fs::path FolderOf(const Target& library) {
  fs::path folder = library.sources.front().parent_path();
  for (const fs::path& source : library.sources) {
    while (!Inside(source, folder)) folder = folder.parent_path();
  }
  return folder;
}

class Layout {
 public:
  Layout(Graph graph, fs::path root) : graph_(std::move(graph)), root_(std::move(root)) {
    // Only a library can be linked, so only a library owns its folder.
    for (const auto& [name, target] : graph_) {
      if (target.type == "STATIC_LIBRARY" && !target.sources.empty()) owners_[FolderOf(target)] = name;
    }
  }

  const Graph& Targets() const { return graph_; }
  const fs::path& Root() const { return root_; }
  std::set<std::string> Reach(const std::string& name) const { return ::Reach(graph_, name); }

  // The library whose folder holds `file` (the deepest), or "" for a file
  // of no library (a test program's own helpers, fuzz/readers.h).
  std::string OwnerOf(const fs::path& file) const {
    std::string owner;
    std::size_t depth = 0;
    for (const auto& [folder, name] : owners_) {
      const auto parts = static_cast<std::size_t>(std::distance(folder.begin(), folder.end()));
      if (Inside(file, folder) && parts > depth) {
        owner = name;
        depth = parts;
      }
    }
    return owner;
  }
  const std::map<fs::path, std::string>& Owners() const { return owners_; }

  std::string Relative(const fs::path& file) const { return fs::relative(file, root_).generic_string(); }

 private:
  Graph graph_;
  fs::path root_;
  std::map<fs::path, std::string> owners_;
};

std::vector<std::string> QuotedIncludes(const fs::path& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  std::ifstream in(file);
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, match, kInclude)) found.push_back(match[1]);
  }
  return found;
}

// As the compiler finds a quoted include: beside the includer first, then
// along the target's include folders.
std::optional<fs::path> Resolve(const fs::path& includer, const std::string& name, const Target& target) {
  std::vector<fs::path> folders = {includer.parent_path()};
  folders.insert(folders.end(), target.includes.begin(), target.includes.end());
  for (const fs::path& folder : folders) {
    const fs::path candidate = (folder / name).lexically_normal();
    if (fs::is_regular_file(candidate)) return candidate;
  }
  return std::nullopt;
}

// Inside the platform library, its parts have ranks of their own, which the
// build does not see: a part includes only itself and lower ranks; parts of
// one rank are independent of each other.
const std::map<std::string, int> kPlatformRanks = {
    {"platform/errors.h", 0}, {"platform/legacy_messages.h", 0},
    {"platform/text", 1},     {"platform/files", 2},
    {"platform/graphics", 3}, {"platform/display", 3},
    {"platform/media", 3},    {"platform/shell", 3},
    {"platform/mpris", 3},    {"platform/ui", 4},
};

std::string PlatformPartOf(const std::string& path) {
  std::string best;
  for (const auto& [part, rank] : kPlatformRanks) {
    const bool inside = path == part || path.rfind(part + "/", 0) == 0;
    if (inside && part.size() > best.size()) best = part;
  }
  return best;
}

class LayeringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without the trailing separator, whose empty last part would match no file.
    layout_ = new Layout(ReadGraph(PLAYER_BUILD_GRAPH), fs::path(PLAYER_SOURCE_DIR).lexically_normal().parent_path());
  }
  static void TearDownTestSuite() {
    delete layout_;
    layout_ = nullptr;
  }

  // Where `file`, compiled for `target`, includes what `target` cannot
  // reach; with `follow`, along every include it makes, once per file.
  void CheckIncludes(const std::string& target_name, const fs::path& file, bool follow, std::set<fs::path>& seen,
                     std::vector<std::string>& wrong) {
    const Target& target = layout_->Targets().at(target_name);
    const std::set<std::string> reach = layout_->Reach(target_name);
    std::vector<fs::path> next = {file};
    while (!next.empty()) {
      const fs::path at = next.back();
      next.pop_back();
      if (!seen.insert(at).second) continue;
      for (const std::string& name : QuotedIncludes(at)) {
        ++checked_;
        const auto found = Resolve(at, name, target);
        if (!found) {
          wrong.push_back(layout_->Relative(at) + " includes \"" + name + "\", which " + target_name +
                          "'s include folders do not hold");
          continue;
        }
        const std::string owner = layout_->OwnerOf(*found);
        if (!owner.empty() && !reach.count(owner)) {
          wrong.push_back(layout_->Relative(at) + " includes \"" + name + "\" of " + owner + ", which " + target_name +
                          " does not link");
        }
        if (follow && Inside(*found, layout_->Root())) next.push_back(*found);
      }
    }
  }

  static Layout* layout_;
  int checked_ = 0;
};

Layout* LayeringTest::layout_ = nullptr;

TEST_F(LayeringTest, EveryProgramIncludesOnlyWhatItLinks) {
  std::vector<std::string> wrong;
  for (const auto& [name, target] : layout_->Targets()) {
    std::set<fs::path> seen;
    for (const fs::path& source : target.sources) {
      if (Inside(source, layout_->Root())) CheckIncludes(name, source, true, seen, wrong);
    }
  }
  EXPECT_GT(checked_, 500);  // the walk found the sources
  for (const std::string& line : wrong) ADD_FAILURE() << line;
}

// A library's own headers too, also those none of its sources includes.
TEST_F(LayeringTest, EveryLibraryFileIncludesOnlyWhatItsLibraryLinks) {
  std::vector<std::string> wrong;
  for (const auto& [folder, library] : layout_->Owners()) {
    std::set<fs::path> seen;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      // A deeper library's files are its own.
      if (layout_->OwnerOf(entry.path()) != library) continue;
      CheckIncludes(library, entry.path(), false, seen, wrong);
    }
  }
  EXPECT_GT(checked_, 200);
  for (const std::string& line : wrong) ADD_FAILURE() << line;
}

TEST_F(LayeringTest, PlatformPartsIncludeOnlyLowerParts) {
  std::vector<std::string> wrong;
  for (const auto& entry : fs::recursive_directory_iterator(layout_->Root() / "platform")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string file = layout_->Relative(entry.path());
    const std::string from = PlatformPartOf(file);
    for (const std::string& name : QuotedIncludes(entry.path())) {
      const std::string to = PlatformPartOf(name);
      if (from.empty() || to.empty()) {
        wrong.push_back(file + " includes \"" + name + "\": a platform file outside the platform's parts");
      } else if (from != to && kPlatformRanks.at(to) >= kPlatformRanks.at(from)) {
        wrong.push_back(file + " includes \"" + name + "\" (" + to + " is not below " + from + ")");
      }
    }
  }
  for (const std::string& line : wrong) ADD_FAILURE() << line;
}

// A source the build does not compile would escape the checks above.
TEST_F(LayeringTest, EverySourceIsInTheGraph) {
  std::set<fs::path> compiled;
  for (const auto& [name, target] : layout_->Targets()) compiled.insert(target.sources.begin(), target.sources.end());
  for (const char* folder : {"platform", "skin", "menu", "playback", "app", "tools", "bench", "fuzz", "tests"}) {
    for (const auto& entry : fs::recursive_directory_iterator(layout_->Root() / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      EXPECT_TRUE(compiled.count(entry.path().lexically_normal())) << layout_->Relative(entry.path());
    }
  }
}

// The layers as the build links them: skin and menu side by side on the
// platform, playback on the skin, the app on all of them.
TEST_F(LayeringTest, TheLayersAreTheBuildsLibraries) {
  const struct {
    const char* library;
    std::set<std::string> reach;
  } layers[] = {
      {"player_platform", {"player_platform"}},
      {"player_skin", {"player_skin", "player_platform"}},
      {"player_menu", {"player_menu", "player_platform"}},
      {"player_playback", {"player_playback", "player_skin", "player_platform"}},
      {"player_app", {"player_app", "player_playback", "player_menu", "player_skin", "player_platform"}},
  };
  for (const auto& layer : layers) EXPECT_EQ(layout_->Reach(layer.library), layer.reach) << layer.library;
  EXPECT_EQ(layout_->OwnerOf(layout_->Root() / "skin/skin_file.h"), "player_skin");
  EXPECT_EQ(layout_->OwnerOf(layout_->Root() / "tests/support/xvfb.h"), "test_support");
  EXPECT_EQ(layout_->OwnerOf(layout_->Root() / "fuzz/readers.h"), "");
}

}  // namespace
