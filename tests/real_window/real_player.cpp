/*
 * Runs the player as a child process on a private X display and drives it from outside: xdotool
 * sends the input, screenshots and process status give back the result. Start must succeed first,
 * since it sets the child's pid and the window geometry that turns client points into screen
 * points. Waits are polls with fixed sleeps between looks. WaitForCleanExit drops the pid once the
 * process has ended, so that nothing signals it later.
 */
#include "real_window/real_player.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "menu/menu_encoder.h"
#include "support/menu_test_support.h"
#include "support/tone_wav.h"

namespace testing_support {

void WaitWithoutMarker(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// The three files are named after `look.name`, so two items of one menu need different names or
// the later one overwrites the earlier one's pictures. The caller adds the brackets around the
// text, which lets it nest a child inside.
std::string ItemText(RealPlayer& player, const ItemLook& look, const std::string& music, int left, int top) {
  const std::string dir = player.skin.dir.dir();
  player.skin.dir.Write(look.name + "1.bmp", MakeKeyedBmp(40, 20, look.normal));
  player.skin.dir.Write(look.name + "2.bmp", MakeKeyedBmp(40, 20, look.hover));
  player.skin.dir.Write(look.name + "3.bmp", MakeKeyedBmp(40, 20, look.selected));
  return Pairs(dir + look.name + "1.bmp", dir + look.name + "2.bmp", dir + look.name + "3.bmp", music, left, top);
}

RealPlayer::RealPlayer(const std::string& folder_label) : skin(folder_label) { skin.WriteSkin(DefaultSkinLines()); }

RealPlayer::~RealPlayer() {
  // The zero wait only asks whether the process has already ended. SIGKILL also ends a process
  // that Suspend left stopped.
  if (pid_ > 0 && !WaitForExit(pid_, 0)) {
    kill(pid_, SIGKILL);
    WaitForExit(pid_, 2000);
  }
}

bool RealPlayer::Start(const std::string& menu_text, const std::string& working_dir) {
  if (!x.Ok()) return false;
  skin.dir.Write("tree.ini", menu::MakeCodedFile(menu_text));
  const auto program = (program_dir.empty() ? skin.dir.path() : std::filesystem::path(program_dir)) / "player";
  // copy_file throws when the target exists, so a program folder serves one Start only.
  std::filesystem::copy_file(PLAYER_APP_DIR "player", program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  // Started from the root folder unless told: the skin must come from the
  // program's own folder wherever it is started.
  pid_ = SpawnInDir(x.Display(), working_dir, program.string(), args);
  if (pid_ <= 0) return false;
  auto found = WaitForWindow(x.Display(), pid_, 20000);
  if (!found) {
    int status = 0;
    // This is the raw wait status, so exit code 1 reads as 256 here, unlike in WaitForCleanExit.
    exit_report = WaitForExit(pid_, 0, &status) ? "ended before showing a window, status " + std::to_string(status)
                                                : "no window after 20 s";
    return false;
  }
  geometry = *found;
  return true;
}

bool RealPlayer::StartWithOneItem(const std::string& media, int tone_ms) {
  WriteToneWav(skin.dir.path() / media, tone_ms, 8000);
  skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, kItemColour));
  // Menu names are taken from the working folder, the root folder here.
  const std::string dir = skin.dir.dir();
  const std::string picture = dir + "item.bmp";
  if (!Start(std::string(kEmptyMenu) + "[" + Pairs(picture, picture, picture, dir + media, 150, 20) + "]")) {
    return false;
  }
  // The first paint is slow under the sanitizers.
  if (!WaitForPixel(kOneItem, kItemColour, 15000)) {
    exit_report = "the item is not shown after 15 s";
    return false;
  }
  return true;
}

std::uint32_t RealPlayer::Pixel(int px, int py) {
  const auto screen = Screenshot(x.Display(), kScreenWidth, kScreenHeight);
  // Lies outside the 0xRRGGBB range, so a failed screenshot matches no such colour and
  // WaitForPixel tries again.
  if (screen.empty()) return 0xFFFFFFFF;
  // Rows follow one another: with the window at (200, 150), client point (160, 30) is index 180 *
  // 800 + 360 = 144360.
  return screen[static_cast<std::size_t>(geometry.y + py) * kScreenWidth + geometry.x + px];
}

bool RealPlayer::WaitForPixel(int px, int py, std::uint32_t colour, int ms) {
  // Looks at least once, even with `ms` 0. Only the sleeps are counted, so 3000 means 31 looks and
  // takes longer by the time of the screenshots.
  for (int waited = 0; waited <= ms; waited += 100) {
    if (Pixel(px, py) == colour) return true;
    usleep(100000);
  }
  return false;
}

bool RealPlayer::WaitForPicture(skin::Element element, int picture, int ms, int index) {
  return WaitForPixel(CentreOf(element, index), PictureColour(element, picture), ms);
}

void RealPlayer::Click(int px, int py) {
  RunWithDisplay(x.Display(), {"xdotool", "mousemove", std::to_string(geometry.x + px), std::to_string(geometry.y + py),
                               "click", "1"});
}

void RealPlayer::Xdotool(const std::vector<std::string>& xdotool_args) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), xdotool_args.begin(), xdotool_args.end());
  RunWithDisplay(x.Display(), command);
}

std::optional<std::pair<int, int>> RealPlayer::Pointer() {
  auto out = RunWithDisplay(x.Display(), {"xdotool", "getmouselocation", "--shell"});
  if (!out) return std::nullopt;
  int px = -1, py = -1;
  std::istringstream fields(*out);
  for (std::string field; std::getline(fields, field);) {
    // A line such as "X=315" gives 315 from its third character on.
    if (field.rfind("X=", 0) == 0) px = std::atoi(field.c_str() + 2);
    if (field.rfind("Y=", 0) == 0) py = std::atoi(field.c_str() + 2);
  }
  return std::pair{px, py};
}

std::optional<std::pair<int, int>> RealPlayer::WaitForPointer(std::pair<int, int> screen, int ms) {
  auto pointer = Pointer();
  // An empty answer differs from `screen` too, so it is retried. After a timeout the last answer
  // is returned, and the caller must compare it.
  for (int waited = 0; waited < ms && pointer != screen; waited += 50) {
    usleep(50000);
    pointer = Pointer();
  }
  return pointer;
}

void RealPlayer::Suspend() {
  // The check matters: kill with pid -1 would signal every process it may.
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void RealPlayer::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

long RealPlayer::PeakRssKb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // atol skips the blanks after the label and stops before the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

bool RealPlayer::WaitForCleanExit(int ms) {
  int status = -1;
  if (!WaitForExit(pid_, ms, &status)) {
    exit_report = "still running";
    return false;
  }
  // The system may reuse the pid of an ended process, so the destructor must not see it. After a
  // timeout it is kept, and the destructor kills the process.
  pid_ = -1;
  if (WIFEXITED(status)) exit_report = "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) exit_report = "signal " + std::to_string(WTERMSIG(status));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
