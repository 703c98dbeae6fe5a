#include "platform/shell/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/files/files.h"

extern char** environ;

namespace platform {
namespace {

std::function<void(const std::string&)>& TestHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

void ShellOpen(const std::string& file) {
  if (TestHandler()) {
    TestHandler()(file);
    return;
  }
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

void SetShellOpenForTesting(std::function<void(const std::string&)> handler) { TestHandler() = std::move(handler); }

}  // namespace platform
