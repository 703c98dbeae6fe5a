#include "platform/shell/shell_open.h"

#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <list>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files/files.h"

extern char** environ;

namespace platform {
namespace {

// xdg-open's exit statuses, in words.
std::string XdgOpenFailure(int status) {
  if (WIFSIGNALED(status)) return "xdg-open was killed";
  switch (WEXITSTATUS(status)) {
    case 2: return "the file does not exist";
    case 3: return "no program to show it was found";
    case 4: return "the program to show it failed";
    default: return "xdg-open ended with status " + std::to_string(WEXITSTATUS(status));
  }
}

// Waits until `pid` ends and tells of a failure, or until `stop` can be
// read: the opener is going, and the handler is left to itself.
void Watch(pid_t pid, int process, int stop, const ShellOpener::FailureHandler& on_failure) {
  pollfd waits[] = {{.fd = process, .events = POLLIN, .revents = 0}, {.fd = stop, .events = POLLIN, .revents = 0}};
  int ready = 0;
  do {
    ready = ::poll(waits, 2, -1);
  } while (ready < 0 && errno == EINTR);
  ::close(process);
  if (ready < 0 || waits[1].revents != 0) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  if (failed && on_failure) on_failure(XdgOpenFailure(status));
}

class XdgShellOpener : public ShellOpener {
 public:
  XdgShellOpener() : stop_(::eventfd(0, EFD_CLOEXEC)) {}
  // Stops watching the handlers still running, which go on by themselves.
  ~XdgShellOpener() override {
    const std::uint64_t one = 1;
    while (stop_ >= 0 && ::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    for (Watcher& watcher : watchers_) watcher.thread.join();
    if (stop_ >= 0) ::close(stop_);
  }
  XdgShellOpener(const XdgShellOpener&) = delete;
  XdgShellOpener& operator=(const XdgShellOpener&) = delete;

  void Open(const std::string& file, FailureHandler on_failure) override {
    JoinEnded();
    std::string path = ResolveFileName(file);
    char program[] = "xdg-open";
    char* argv[] = {program, path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
      if (on_failure) on_failure("xdg-open cannot be started");
      return;
    }
    // Watched on a thread: xdg-open may wait for the browser it starts. A
    // handler that cannot be watched is left to itself.
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0 || stop_ < 0) {
      if (process >= 0) ::close(process);
      return;
    }
    Watcher& watcher = watchers_.emplace_back();
    try {
      watcher.thread =
          std::thread([pid, process, stop = stop_, on_failure = std::move(on_failure), &ended = watcher.ended] {
            Watch(pid, process, stop, on_failure);
            ended = true;
          });
    } catch (const std::system_error&) {
      watchers_.pop_back();
      ::close(process);
    }
  }

 private:
  struct Watcher {
    std::thread thread;
    std::atomic<bool> ended = false;
  };

  void JoinEnded() {
    watchers_.remove_if([](Watcher& watcher) {
      if (!watcher.ended) return false;
      watcher.thread.join();
      return true;
    });
  }

  int stop_;  // an eventfd, written once when the opener goes
  std::list<Watcher> watchers_;
};

}  // namespace

std::unique_ptr<ShellOpener> CreateXdgShellOpener() { return std::make_unique<XdgShellOpener>(); }

}  // namespace platform
