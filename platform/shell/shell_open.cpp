#include "platform/shell/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/files/files.h"

extern char** environ;

namespace platform {
namespace {

class XdgShellOpener : public ShellOpener {
 public:
  void Open(const std::string& file) override {
    std::string path = ResolveFileName(file);
    char program[] = "xdg-open";
    char* argv[] = {program, path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return;
    // Reap it in the background so it leaves no zombie; nothing else is shared.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
};

}  // namespace

std::unique_ptr<ShellOpener> CreateXdgShellOpener() { return std::make_unique<XdgShellOpener>(); }

}  // namespace platform
