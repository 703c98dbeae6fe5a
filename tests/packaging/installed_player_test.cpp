// The player as a user gets it: installed under a prefix with
// `cmake --install`, or unpacked from the Debian package, then started by its
// launcher from another working folder on a private X display; and as a skin
// author uses it, from an empty folder with the installed commands alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "platform/graphics/picture_loader.h"
#include "support/menu_test_support.h"
#include "support/test_support.h"
#include "support/xvfb.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr char kAppId[] = "net.skinplayer.SkinPlayer";
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The tools tested here give their remarks on standard error: keep it with the output.
ProgramRun RunWithErrors(const std::vector<std::string>& args) { return RunProgram(args, StandardError::kCaptured); }

// The value of `key=` in a desktop entry, or "" when it has none.
std::string DesktopValue(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

// Installs the build into `prefix`. Only the default component is asked for
// so that the manifest goes to its own file and build/install_manifest.txt,
// which a user's uninstall reads, is left alone.
ProgramRun InstallInto(const fs::path& prefix) {
  return RunWithErrors(
      {PLAYER_CMAKE_COMMAND, "--install", PLAYER_BUILD_DIR, "--prefix", prefix.string(), "--component", "Unspecified"});
}

// Every file and link under `root`, as absolute names.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory() || entry.is_symlink()) files.insert(entry.path().string());
  }
  return files;
}

// The lines of a checker's output that start with one of `kinds` ("E:", "W:").
std::vector<std::string> RemarkLines(const std::string& output, const std::vector<std::string>& kinds) {
  std::vector<std::string> remarks;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    for (const auto& kind : kinds) {
      if (line.rfind(kind, 0) == 0) remarks.push_back(line);
    }
  }
  return remarks;
}

// A point of a menu item that its normal picture paints, and the colour there.
struct MenuPoint {
  int x = 0, y = 0;
  std::uint32_t colour = 0;
};

// The first painted pixel along the picture's middle row, skipping the
// colour of the bottom-left pixel, which the player leaves out.
MenuPoint PaintedPoint(const fs::path& picture_file, int left, int top) {
  const auto picture = platform::LoadPictureFile(picture_file.string());
  const std::uint32_t key = picture.At(0, picture.height - 1);
  const int y = picture.height / 2;
  for (int x = picture.width / 4; x < picture.width; ++x) {
    const std::uint32_t pixel = picture.At(x, y);
    if ((pixel & platform::kOpaque) == platform::kOpaque && pixel != key) return {left + x, top + y, pixel & 0xFFFFFF};
  }
  ADD_FAILURE() << picture_file << " paints nothing along its middle row";
  return {};
}

// Where demo/menu.txt places its top-level items, with pictures from `program_dir`.
std::vector<MenuPoint> DemoMenuItems(const fs::path& program_dir) {
  return {
      PaintedPoint(program_dir / "skin/menu_ambient_n.gif", 40, 76),
      PaintedPoint(program_dir / "skin/menu_tones_n.gif", 202, 76),
      PaintedPoint(program_dir / "skin/menu_chime_n.gif", 40, 128),
  };
}

// Starts `program` from `working_dir` on a private X display and checks that
// its window, of the demo skin's size, shows the menu `items`.
void ExpectMenuShown(const fs::path& program, const fs::path& working_dir, const std::vector<MenuPoint>& items) {
  XvfbServer x(kScreenWidth, kScreenHeight);
  ASSERT_TRUE(x.Ok()) << "no X server";
  // Keep the pointer off the menu so no item shows its hover look.
  RunWithDisplay(x.Display(), {"xdotool", "mousemove", "0", "0"});
  const pid_t pid = SpawnInDir(x.Display(), working_dir.string(), program.string());
  ASSERT_GT(pid, 0) << "could not start " << program;
  const auto window = WaitForWindow(x.Display(), pid, 20000);
  int status = 0;
  if (!window) {
    const bool ended = WaitForExit(pid, 0, &status);
    if (!ended) {
      kill(pid, SIGKILL);
      WaitForExit(pid, 2000);
    }
    FAIL() << "no window from " << program << (ended ? ", it ended with status " + std::to_string(status) : "");
  }
  EXPECT_EQ(window->width, 612);
  EXPECT_EQ(window->height, 393);
  // The splash covers the main window for a moment first.
  std::vector<std::string> missing;
  for (int waited = 0; waited <= 15000; waited += 200) {
    missing.clear();
    const auto screen = Screenshot(x.Display(), kScreenWidth, kScreenHeight);
    for (const auto& item : items) {
      const std::size_t at = static_cast<std::size_t>(window->y + item.y) * kScreenWidth + window->x + item.x;
      if (screen.empty() || screen[at] != item.colour) {
        std::ostringstream seen;
        seen << item.x << "," << item.y << ": " << std::hex << (screen.empty() ? 0 : screen[at]) << " not "
             << item.colour;
        missing.push_back(seen.str());
      }
    }
    if (missing.empty()) break;
    usleep(200000);
  }
  EXPECT_TRUE(missing.empty()) << "menu items not drawn in the window at " << window->x << "," << window->y << ": "
                               << ::testing::PrintToString(missing);
  kill(pid, SIGTERM);
  if (!WaitForExit(pid, 5000)) {
    kill(pid, SIGKILL);
    WaitForExit(pid, 2000);
  }
}

// The build installed once into a temporary prefix for all its tests.
class InstalledPlayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempDir>();
    install_ = InstallInto(prefix_->path());
  }
  static void TearDownTestSuite() { prefix_.reset(); }
  void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.output; }

  static fs::path Prefix() { return prefix_->path(); }
  static fs::path ProgramDir() { return Prefix() / "lib/skin-player"; }

 private:
  static inline std::unique_ptr<TempDir> prefix_;
  static inline ProgramRun install_;
};

TEST_F(InstalledPlayer, LaysOutOneProgramFolderWithValidDesktopFiles) {
  const fs::path program_dir = ProgramDir();
  for (const char* name :
       {"player", "menu-coder", "skin-tool", "player.ini", "tree.ini", "Help.html", "skin/background.jpg",
        "media/sweep.wav", "../../bin/skin-player", "../../share/icons/hicolor/scalable/apps/skin-player.svg",
        "../../share/icons/hicolor/48x48/apps/skin-player.png",
        "../../share/icons/hicolor/256x256/apps/skin-player.png", "../../share/doc/skin-player/copyright",
        "../../share/doc/skin-player/changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(program_dir / name)) << name << " is not installed";
  }

  const fs::path desktop = Prefix() / "share/applications" / (std::string(kAppId) + ".desktop");
  const auto entry = ReadFile(desktop);
  EXPECT_EQ(DesktopValue(entry, "Path"), program_dir.string()) << "the menu's names need the program folder";
  EXPECT_EQ(DesktopValue(entry, "Icon"), "skin-player");
  // Started from a menu whose PATH lacks the prefix's bin, and tied to the
  // window the player opens.
  EXPECT_EQ(DesktopValue(entry, "Exec"), (Prefix() / "bin/skin-player").string());
  EXPECT_EQ(DesktopValue(entry, "TryExec"), (Prefix() / "bin/skin-player").string());
  EXPECT_EQ(DesktopValue(entry, "StartupWMClass"), kAppId);
  const auto desktop_check = RunWithErrors({"desktop-file-validate", desktop.string()});
  EXPECT_EQ(desktop_check.status, 0) << desktop_check.output;
  EXPECT_EQ(desktop_check.output, "") << "desktop-file-validate has remarks";

  // Uninstalling by the manifest removes everything that was installed.
  const auto listed = ReadFile(fs::path(PLAYER_BUILD_DIR) / "install_manifest_Unspecified.txt");
  std::set<std::string> manifest;
  std::istringstream names(listed);
  for (std::string name; std::getline(names, name);) manifest.insert(name);
  for (const auto& file : FilesUnder(Prefix())) EXPECT_TRUE(manifest.count(file)) << file << " is not in the manifest";
}

// The launcher passes its arguments on, a relative skin folder named from
// where it was called rather than from the program folder it changes to.
TEST_F(InstalledPlayer, LauncherPassesItsArgumentsOn) {
  const std::string launcher = (Prefix() / "bin/skin-player").string();
  const ProgramRun version = RunWithErrors({launcher, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string("Skin Player ") + PLAYER_PACKAGE_VERSION + "\n");

  TempDir elsewhere;
  elsewhere.Write("my skin/readme.txt", "not a skin yet");
  const std::string from_there = "cd \"$1\" && exec \"$2\" --skin \"my skin\"";
  const ProgramRun relative = RunWithErrors({"sh", "-c", from_there, "sh", elsewhere.path().string(), launcher});
  EXPECT_EQ(relative.status, 2);
  EXPECT_EQ(relative.output, "player: no player.ini in the skin folder " + elsewhere.dir() + "my skin\n");
}

TEST_F(InstalledPlayer, DescribesItselfToSoftwareCentresWithTheScreenshotItShips) {
  const fs::path metainfo = Prefix() / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml");
  const auto appstream =
      RunWithErrors({"appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", metainfo.string()});
  EXPECT_EQ(appstream.status, 0) << appstream.output;
  // The one note left is explained beside the id in packaging/metainfo.xml.in.
  for (const auto& remark : RemarkLines(appstream.output, {"E:", "W:", "I:", "P:"})) {
    EXPECT_NE(remark.find("cid-contains-uppercase-letter"), std::string::npos) << appstream.output;
  }

  // The screenshot's address ends in the name of the file the package ships:
  // the demo's window as the author tool draws it.
  const std::string xml = ReadFile(metainfo);
  const std::size_t image = xml.find("<image");
  ASSERT_NE(image, std::string::npos) << "no screenshot in " << xml;
  const std::size_t url_start = xml.find('>', image) + 1;
  const std::string url = xml.substr(url_start, xml.find("</image>", url_start) - url_start);
  const fs::path shipped = Prefix() / "share/skin-player" / url.substr(url.rfind('/') + 1);
  const std::string png = ReadFile(shipped);
  ASSERT_GE(png.size(), 24u) << url << " is not shipped as " << shipped;
  ASSERT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&png](std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 612u);
  EXPECT_EQ(be32(20), 393u);
}

TEST_F(InstalledPlayer, PutsEachProgramOnPathUnderItsOwnNameWithAManualPage) {
  const fs::path bin = Prefix() / "bin";
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(bin)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"skin-player", "skin-player-menu", "skin-player-tool"}));
  // The author tools are the program folder's, which keeps their old names.
  EXPECT_EQ(fs::canonical(bin / "skin-player-tool"), fs::canonical(ProgramDir() / "skin-tool"));
  EXPECT_EQ(fs::canonical(bin / "skin-player-menu"), fs::canonical(ProgramDir() / "menu-coder"));

  for (const auto& name : names) {
    const fs::path page = Prefix() / "share/man/man1" / (name + ".1.gz");
    ASSERT_TRUE(fs::is_regular_file(page)) << name << " has no manual page";
    // man's own check, as lintian runs it: groff has nothing to say.
    const auto warnings =
        RunWithErrors({"sh", "-c", "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \"$0\" > /dev/null",
                       page.string()});
    EXPECT_EQ(warnings.status, 0) << warnings.output;
    EXPECT_EQ(warnings.output, "") << name;
    const auto source = RunWithErrors({"gzip", "-dc", page.string()});
    std::string title = name;
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(source.output.rfind(".TH " + title + " 1 ", 0), 0u) << source.output;
    EXPECT_NE(source.output.find(ProgramDir().string() + "/"), std::string::npos)
        << name << "'s page does not name the installed program folder";
    EXPECT_EQ(source.output.find('@'), std::string::npos) << name << "'s page keeps a placeholder";
  }
}

TEST_F(InstalledPlayer, StartsFromAnotherFolderWithTheDemoMenu) {
  TempDir elsewhere;
  ExpectMenuShown(Prefix() / "bin/skin-player", elsewhere.path(), DemoMenuItems(ProgramDir()));
}

// The README's "Making a skin", step by step, with its text files saved with
// CR LF line ends as a Windows editor saves them.
TEST_F(InstalledPlayer, AuthorMakesASkinFromAnEmptyFolderWithTheInstalledCommands) {
  TempDir author;
  const fs::path folder = author.path();
  fs::copy_file(ProgramDir() / "player", folder / "player");
  fs::copy_file(ProgramDir() / "player.ini", folder / "player.ini");
  fs::copy(ProgramDir() / "skin", folder / "skin", fs::copy_options::recursive);
  fs::create_directory(folder / "media");
  fs::copy_file(ProgramDir() / "media/chime.opus", folder / "media/chime.opus");
  std::string layout;
  for (const char c : ReadFile(folder / "player.ini")) layout += c == '\n' ? std::string("\r\n") : std::string(1, c);
  author.Write("player.ini", layout);
  author.Write("menu.txt",
               "pict1=;pict2=;pict3=;music=;left=0;top=0;\r\n"
               "[pict1=skin/menu_chime_n.gif;pict2=skin/menu_chime_h.gif;pict3=skin/menu_chime_s.gif;"
               "music=media/chime.opus;left=40;top=76;]\r\n");
  author.Write("Help.html",
               "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>My skin</title>"
               "</head>\r\n<body><p>Click the bell to hear the chime.</p></body></html>\r\n");

  const CurrentFolder in_skin(folder);
  const std::string tool = (Prefix() / "bin/skin-player-tool").string();
  const std::string menu = (Prefix() / "bin/skin-player-menu").string();
  const auto explained = RunWithErrors({tool, "explain", "."});
  EXPECT_EQ(explained.status, 0) << explained.output;
  EXPECT_NE(explained.output.find("lines 68\u201369: window, width and height: 612, 393\n"), std::string::npos)
      << explained.output;
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {menu, "encode", "menu.txt", "tree.ini"},
           {menu, "check", "tree.ini"},
           {tool, "check", "."},
           {tool, "render", ".", "preview"},
       }) {
    const auto run = RunWithErrors(command);
    EXPECT_EQ(run.status, 0) << ::testing::PrintToString(command) << "\n" << run.output;
  }
  EXPECT_TRUE(fs::is_regular_file(folder / "preview/index.html"));
  ExpectMenuShown(folder / "player", folder, {PaintedPoint(folder / "skin/menu_chime_n.gif", 40, 76)});
}

// The Debian package, packed once for all its tests.
class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = std::make_unique<TempDir>();
    packed_ = RunWithErrors({PLAYER_CPACK_COMMAND, "-G", "DEB", "--config", PLAYER_BUILD_DIR "/CPackConfig.cmake", "-B",
                             work_->path().string()});
  }
  static void TearDownTestSuite() { work_.reset(); }
  void SetUp() override {
    ASSERT_EQ(packed_.status, 0) << packed_.output;
    ASSERT_TRUE(fs::is_regular_file(Deb())) << packed_.output;
  }

  static fs::path Deb() { return work_->path() / ("skin-player_" PLAYER_PACKAGE_VERSION "_amd64.deb"); }

 private:
  static inline std::unique_ptr<TempDir> work_;
  static inline ProgramRun packed_;
};

TEST_F(DebianPackage, DependsOnItsLibrariesAndPluginsAndStartsUnpacked) {
  TempDir unpacked, elsewhere;
  const auto depends = RunWithErrors({"dpkg-deb", "--field", Deb().string(), "Depends"});
  ASSERT_EQ(depends.status, 0) << depends.output;
  // Read from the binaries, and the plugins behind the media formats and
  // the faces metafile text is drawn with.
  for (const char* package : {"libsdl2-2.0-0", "libgstreamer1.0-0", "libjpeg62-turbo", "libpng16-16", "libx11-6",
                              "libstdc++6", "libfreetype6", "libfontconfig1", "gstreamer1.0-plugins-base",
                              "gstreamer1.0-plugins-good", "xdg-utils", "fonts-liberation", "fonts-dejavu-core"}) {
    EXPECT_NE(depends.output.find(package), std::string::npos) << package << " missing from: " << depends.output;
  }

  const auto extracted = RunWithErrors({"dpkg-deb", "-x", Deb().string(), unpacked.path().string()});
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  const auto entry = ReadFile(unpacked.path() / "usr/share/applications" / (std::string(kAppId) + ".desktop"));
  EXPECT_EQ(DesktopValue(entry, "Path"), "/usr/lib/skin-player");
  EXPECT_EQ(DesktopValue(entry, "Exec"), "/usr/bin/skin-player");
  EXPECT_TRUE(fs::is_regular_file(unpacked.path() / "usr/share/metainfo" / (std::string(kAppId) + ".metainfo.xml")));
  ExpectMenuShown(unpacked.path() / "usr/bin/skin-player", elsewhere.path(),
                  DemoMenuItems(unpacked.path() / "usr/lib/skin-player"));
}

TEST_F(DebianPackage, PassesLintianWithoutErrorsOrWarnings) {
  const auto lintian = RunWithErrors({"lintian", "--fail-on", "error,warning", Deb().string()});
  EXPECT_EQ(RemarkLines(lintian.output, {"E:", "W:"}), std::vector<std::string>{}) << lintian.output;
  EXPECT_EQ(lintian.status, 0) << lintian.output;
}

}  // namespace
}  // namespace testing_support
