#include "platform/display/sdl/error_box_process.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// Names the player that asked for the box; set only in the box's process.
constexpr char kBoxRequest[] = "SKIN_PLAYER_ERROR_BOX_OF";

class ProcessErrorBox : public ErrorBox {
 public:
  ProcessErrorBox(pid_t pid, std::function<void()> wake) : pid_(pid) {
    waiter_ = std::thread([this, wake = std::move(wake)] {
      // Waits without reaping, so the pid cannot be reused while Close()
      // may still signal it.
      siginfo_t info{};
      while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
      }
      {
        std::lock_guard lock(mutex_);
        closed_ = true;
        waitpid(pid_, nullptr, 0);
      }
      wake();
    });
  }
  ~ProcessErrorBox() override {
    Close();
    waiter_.join();
  }
  ProcessErrorBox(const ProcessErrorBox&) = delete;
  ProcessErrorBox& operator=(const ProcessErrorBox&) = delete;

  bool Closed() override {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  void Close() override {
    std::lock_guard lock(mutex_);
    if (!closed_) kill(pid_, SIGKILL);
  }

 private:
  pid_t pid_;
  std::mutex mutex_;
  bool closed_ = false;
  std::thread waiter_;
};

}  // namespace

std::unique_ptr<ErrorBox> OpenErrorBoxProcess(const std::string& title, const std::string& text,
                                              std::function<void()> wake) {
  std::vector<std::string> env_strings;
  for (char** entry = environ; *entry; ++entry) {
    if (std::string(*entry).rfind(std::string(kBoxRequest) + "=", 0) != 0) env_strings.emplace_back(*entry);
  }
  env_strings.push_back(std::string(kBoxRequest) + "=" + std::to_string(getpid()));
  std::vector<char*> env;
  for (std::string& entry : env_strings) env.push_back(entry.data());
  env.push_back(nullptr);
  std::string program = "player-error-box", title_arg = title, text_arg = text;
  char* argv[] = {program.data(), title_arg.data(), text_arg.data(), nullptr};

  // Only the standard streams go with it: a pipe or socket of the player's
  // kept open by the box would outlive the player.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return nullptr;
  return std::make_unique<ProcessErrorBox>(pid, std::move(wake));
}

std::optional<int> ServeErrorBoxRequest(int argc, char** argv) {
  const char* parent = std::getenv(kBoxRequest);
  if (!parent) return std::nullopt;
  // The box goes with the player, also when the player is killed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc != 3 || std::to_string(getppid()) != parent) return 1;
  unsetenv(kBoxRequest);
  // SDL shows a box without its video started, on a connection of its own.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[1], argv[2], nullptr);
  // Straight out: the program's own ending (leak checks, destructors) is
  // for the player, not for its box.
  std::_Exit(0);
}

}  // namespace platform
