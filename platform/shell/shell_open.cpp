#include "platform/shell/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/files/files.h"

extern char** environ;

namespace platform {
namespace {

// xdg-open's exit statuses, in words.
std::string XdgOpenFailure(int status) {
  if (WIFSIGNALED(status)) return "xdg-open was killed";
  switch (WEXITSTATUS(status)) {
    case 2:
      return "the file does not exist";
    case 3:
      return "no program to show it was found";
    case 4:
      return "the program to show it failed";
    default:
      return "xdg-open ended with status " + std::to_string(WEXITSTATUS(status));
  }
}

class XdgShellOpener : public ShellOpener {
 public:
  void Open(const std::string& file, FailureHandler on_failure) override {
    std::string path = ResolveFileName(file);
    char program[] = "xdg-open";
    char* argv[] = {program, path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
      if (on_failure) on_failure("xdg-open cannot be started");
      return;
    }
    // Reaped in the background: xdg-open may wait for the browser it starts.
    std::thread([pid, on_failure = std::move(on_failure)] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      if (failed && on_failure) on_failure(XdgOpenFailure(status));
    }).detach();
  }
};

}  // namespace

std::unique_ptr<ShellOpener> CreateXdgShellOpener() { return std::make_unique<XdgShellOpener>(); }

}  // namespace platform
