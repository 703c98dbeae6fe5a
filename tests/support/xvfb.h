#pragma once
// A private virtual X display for tests that drive the real player window,
// and small helpers around xdotool and ImageMagick's screenshots.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class XvfbServer {
 public:
  XvfbServer(int width, int height);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Ok() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  std::string id;  // the X window's id, as xdotool and xprop take it
};

// Runs a program (argv[0] found in PATH) with DISPLAY set, returns its
// standard output, or nothing when it fails.
std::optional<std::string> RunWithDisplay(const std::string& display, const std::vector<std::string>& argv);
// Starts a program in `dir` with DISPLAY set; returns its pid.
pid_t SpawnInDir(const std::string& display, const std::string& dir, const std::string& program,
                 const std::vector<std::string>& args = {});
// Waits up to `ms` for a mapped window of process `pid`.
std::optional<WindowGeometry> WaitForWindow(const std::string& display, pid_t pid, int ms);
// The whole screen as 0xRRGGBB pixels, `width` a row.
std::vector<std::uint32_t> Screenshot(const std::string& display, int width, int height);
// Waits up to `ms` for the process to end; true when it did.
bool WaitForExit(pid_t pid, int ms, int* status = nullptr);

}  // namespace testing_support
