// The player as a user gets it: installed under a prefix with
// `cmake --install`, or unpacked from the Debian package, then started by its
// launcher from another working folder on a private X display.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "platform/graphics/picture_loader.h"
#include "support/test_support.h"
#include "support/xvfb.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr char kAppId[] = "net.skinplayer.SkinPlayer";
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The tools tested here give their remarks on standard error: keep it with the output.
ProgramRun RunWithErrors(const std::vector<std::string>& args) {
  return RunProgram(args, StandardError::kCaptured);
}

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
  return RunWithErrors({PLAYER_CMAKE_COMMAND, "--install", PLAYER_BUILD_DIR, "--prefix", prefix.string(),
                        "--component", "Unspecified"});
}

// Every file and link under `root`, as absolute names.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory() || entry.is_symlink()) files.insert(entry.path().string());
  }
  return files;
}

// A point of a top-level demo menu item that its normal picture paints, and
// the colour there.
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

// Starts `launcher` from `working_dir` on a private X display and checks that
// its window shows the demo menu's top level, whose pictures come from
// `program_dir`.
void ExpectDemoMenuShown(const fs::path& launcher, const fs::path& program_dir, const fs::path& working_dir) {
  // Where demo/menu.txt places its top-level items.
  const std::vector<MenuPoint> items = {
      PaintedPoint(program_dir / "skin/menu_ambient_n.gif", 40, 76),
      PaintedPoint(program_dir / "skin/menu_tones_n.gif", 202, 76),
      PaintedPoint(program_dir / "skin/menu_chime_n.gif", 40, 128),
  };
  XvfbServer x(kScreenWidth, kScreenHeight);
  ASSERT_TRUE(x.Ok()) << "no X server";
  // Keep the pointer off the menu so no item shows its hover look.
  RunWithDisplay(x.Display(), {"xdotool", "mousemove", "0", "0"});
  const pid_t pid = SpawnInDir(x.Display(), working_dir.string(), launcher.string());
  ASSERT_GT(pid, 0) << "could not start " << launcher;
  const auto window = WaitForWindow(x.Display(), pid, 20000);
  int status = 0;
  if (!window) {
    const bool ended = WaitForExit(pid, 0, &status);
    if (!ended) {
      kill(pid, SIGKILL);
      WaitForExit(pid, 2000);
    }
    FAIL() << "no window from " << launcher << (ended ? ", it ended with status " + std::to_string(status) : "");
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
  EXPECT_TRUE(missing.empty()) << "demo menu items not drawn in the window at " << window->x << "," << window->y
                               << ": " << ::testing::PrintToString(missing);
  kill(pid, SIGTERM);
  if (!WaitForExit(pid, 5000)) {
    kill(pid, SIGKILL);
    WaitForExit(pid, 2000);
  }
}

TEST(InstalledPlayer, LaysOutOneProgramFolderWithValidDesktopFiles) {
  TempDir prefix;
  const auto installed = InstallInto(prefix.path());
  ASSERT_EQ(installed.status, 0) << installed.output;

  const fs::path program_dir = prefix.path() / "lib/skin-player";
  for (const char* name : {"player", "menu-coder", "player.ini", "tree.ini", "Help.html", "skin/background.jpg",
                           "media/sweep.wav", "../../bin/skin-player",
                           "../../share/icons/hicolor/scalable/apps/skin-player.svg",
                           "../../share/icons/hicolor/48x48/apps/skin-player.png",
                           "../../share/icons/hicolor/256x256/apps/skin-player.png"}) {
    EXPECT_TRUE(fs::is_regular_file(program_dir / name)) << name << " is not installed";
  }

  const fs::path desktop = prefix.path() / "share/applications" / (std::string(kAppId) + ".desktop");
  const auto entry = ReadFile(desktop);
  EXPECT_EQ(DesktopValue(entry, "Path"), program_dir.string()) << "the menu's names need the program folder";
  EXPECT_EQ(DesktopValue(entry, "Icon"), "skin-player");
  const auto desktop_check = RunWithErrors({"desktop-file-validate", desktop.string()});
  EXPECT_EQ(desktop_check.status, 0) << desktop_check.output;
  EXPECT_EQ(desktop_check.output, "") << "desktop-file-validate has remarks";

  // A missing screenshot is the one remark allowed.
  const fs::path metainfo = prefix.path() / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml");
  const auto appstream = RunWithErrors({"appstreamcli", "validate", "--no-net", "--no-color", metainfo.string()});
  std::istringstream lines(appstream.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.rfind("E:", 0) == 0) << appstream.output;
    if (line.rfind("W:", 0) == 0) {
      EXPECT_NE(line.find("screenshot"), std::string::npos) << appstream.output;
    }
  }
  EXPECT_NE(appstream.status, -1) << appstream.output;

  // Uninstalling by the manifest removes everything that was installed.
  const auto listed = ReadFile(fs::path(PLAYER_BUILD_DIR) / "install_manifest_Unspecified.txt");
  std::set<std::string> manifest;
  std::istringstream names(listed);
  for (std::string name; std::getline(names, name);) manifest.insert(name);
  for (const auto& file : FilesUnder(prefix.path())) EXPECT_TRUE(manifest.count(file)) << file << " is not in the manifest";
}

TEST(InstalledPlayer, StartsFromAnotherFolderWithTheDemoMenu) {
  TempDir prefix, elsewhere;
  const auto installed = InstallInto(prefix.path());
  ASSERT_EQ(installed.status, 0) << installed.output;
  ExpectDemoMenuShown(prefix.path() / "bin/skin-player", prefix.path() / "lib/skin-player", elsewhere.path());
}

TEST(DebianPackage, DependsOnItsLibrariesAndPluginsAndStartsUnpacked) {
  TempDir work, unpacked, elsewhere;
  const auto packed = RunWithErrors({PLAYER_CPACK_COMMAND, "-G", "DEB", "--config",
                                     PLAYER_BUILD_DIR "/CPackConfig.cmake", "-B", work.path().string()});
  ASSERT_EQ(packed.status, 0) << packed.output;
  const fs::path deb = work.path() / ("skin-player_" PLAYER_PACKAGE_VERSION "_amd64.deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << packed.output;

  const auto depends = RunWithErrors({"dpkg-deb", "--field", deb.string(), "Depends"});
  ASSERT_EQ(depends.status, 0) << depends.output;
  // Read from the binaries, and the plugins behind the media formats and
  // the faces metafile text is drawn with.
  for (const char* package : {"libsdl2-2.0-0", "libgstreamer1.0-0", "libjpeg62-turbo", "libgif7", "libx11-6",
                              "libstdc++6", "libfreetype6", "libfontconfig1", "gstreamer1.0-plugins-base",
                              "gstreamer1.0-plugins-good", "xdg-utils", "fonts-liberation", "fonts-dejavu-core"}) {
    EXPECT_NE(depends.output.find(package), std::string::npos) << package << " missing from: " << depends.output;
  }

  const auto extracted = RunWithErrors({"dpkg-deb", "-x", deb.string(), unpacked.path().string()});
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  const auto entry = ReadFile(unpacked.path() / "usr/share/applications" / (std::string(kAppId) + ".desktop"));
  EXPECT_EQ(DesktopValue(entry, "Path"), "/usr/lib/skin-player");
  EXPECT_TRUE(fs::is_regular_file(unpacked.path() / "usr/share/metainfo" / (std::string(kAppId) + ".metainfo.xml")));
  ExpectDemoMenuShown(unpacked.path() / "usr/bin/skin-player", unpacked.path() / "usr/lib/skin-player",
                      elsewhere.path());
}

}  // namespace
}  // namespace testing_support
