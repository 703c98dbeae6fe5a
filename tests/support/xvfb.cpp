/*
 * Starts a private X server and drives programs on it through command-line tools. XvfbServer
 * spawns Xvfb, reads the display number it reports and sets its display name only after a client
 * has got through, so Ok() must be checked before the name is used. The other functions take that
 * name and put it into the child's environment. SpawnInDir starts a program without waiting for
 * it, WaitForWindow and Screenshot look at what it shows, and WaitForExit reaps it.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace testing_support {
namespace {

// Copies this process's environment with a single DISPLAY entry. WAYLAND_DISPLAY is dropped too,
// since a toolkit that prefers Wayland would otherwise open its window on the real desktop.
std::vector<std::string> EnvironmentWith(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  return env;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

XvfbServer::XvfbServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // With -displayfd the server picks a free display number itself and writes it, with a newline,
  // to the inherited write end of the pipe.
  std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                                   // A server that resets when its last client leaves refuses
                                   // the next one for a moment; our clients come and go.
                                   "-noreset"};
  auto argv = CStrings(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, a server that dies early ends the read loop below, and the empty number
  // leaves Ok() false.
  close(fds[1]);
  if (failed) {
    pid_ = -1;
    close(fds[0]);
    return;
  }
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return;
  // The server names its display once it listens; make sure a client gets
  // through before any test uses it.
  for (int waited = 0; waited < 5000; waited += 50) {
    if (RunWithDisplay(":" + number, {"xdotool", "getdisplaygeometry"})) {
      display_ = ":" + number;
      return;
    }
    SleepMs(50);
  }
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Besides giving the server time to stop, this collects its exit status, so no zombie stays
    // behind.
    WaitForExit(pid_, 5000);
  }
}

std::optional<std::string> RunWithDisplay(const std::string& display, const std::vector<std::string>& argv) {
  ProgramRun run = RunProgram(argv, StandardError::kDropped, EnvironmentWith(display));
  if (run.status != 0) return std::nullopt;
  return run.output;
}

pid_t SpawnInDir(const std::string& display, const std::string& dir, const std::string& program,
                 const std::vector<std::string>& args) {
  auto env_strings = EnvironmentWith(display);
  env_strings.push_back("SDL_AUDIODRIVER=dummy");
  auto env = CStrings(env_strings);
  std::vector<std::string> command = {program};
  command.insert(command.end(), args.begin(), args.end());
  auto argv = CStrings(command);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  // posix_spawn does not search PATH, so program has to be a path; a failed start gives -1.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::optional<WindowGeometry> WaitForWindow(const std::string& display, pid_t pid, int ms) {
  // xdotool's search by process also reports the root window; skip it (a
  // full-screen window has the root's place and size, not its id).
  unsigned long root_id = 0;
  if (auto root = RunWithDisplay(display, {"xwininfo", "-root"})) {
    const auto at = root->find("Window id: ");
    // The prefix is 11 characters long. Base 0 lets stoul take the 0x form that xwininfo prints,
    // such as 0x50f, which is 1295.
    if (at != std::string::npos) root_id = std::stoul(root->substr(at + 11), nullptr, 0);
  }
  // Only the sleeps count towards ms; the time the tools take comes on top.
  for (int waited = 0; waited < ms; waited += 100) {
    auto ids =
        RunWithDisplay(display, {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", ""});
    if (ids && !ids->empty()) {
      std::istringstream lines(*ids);
      std::string id;
      while (std::getline(lines, id)) {
        auto shell = RunWithDisplay(display, {"xdotool", "getwindowgeometry", "--shell", id});
        if (!shell) continue;
        WindowGeometry geometry;
        geometry.id = id;
        std::istringstream fields(*shell);
        std::string field;
        while (std::getline(fields, field)) {
          const auto eq = field.find('=');
          if (eq == std::string::npos) continue;
          const std::string key = field.substr(0, eq);
          const int value = std::atoi(field.c_str() + eq + 1);
          if (key == "X") geometry.x = value;
          if (key == "Y") geometry.y = value;
          if (key == "WIDTH") geometry.width = value;
          if (key == "HEIGHT") geometry.height = value;
        }
        // xdotool prints ids in decimal and xwininfo in hexadecimal, so they are compared as
        // numbers, not as text.
        const bool root = std::strtoul(id.c_str(), nullptr, 10) == root_id;
        if (geometry.width > 1 && !root) return geometry;
      }
    }
    SleepMs(100);
  }
  return std::nullopt;
}

std::vector<std::uint32_t> Screenshot(const std::string& display, int width, int height) {
  auto raw = RunWithDisplay(display, {"import", "-silent", "-window", "root", "-depth", "8", "rgb:-"});
  std::vector<std::uint32_t> pixels;
  // Three bytes a pixel: 1024 by 768 needs 2359296 bytes. A failed or short capture gives an empty
  // vector.
  if (!raw || raw->size() < static_cast<std::size_t>(width) * height * 3) return pixels;
  pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw->data()) + i * 3;
    pixels[i] = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
  }
  return pixels;
}

bool WaitForExit(pid_t pid, int ms, int* status) {
  int local = 0;
  for (int waited = 0; waited <= ms; waited += 50) {
    const pid_t done = waitpid(pid, status ? status : &local, WNOHANG);
    // waitpid gives 0 while the child runs. A negative result, as for a child already reaped, also
    // counts as ended, but then status is not filled in.
    if (done == pid || done < 0) return true;
    SleepMs(50);
  }
  return false;
}

}  // namespace testing_support
