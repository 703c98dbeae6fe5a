/*
 * Gives the test programs temporary folders, file access and a way to run a child process. TempDir
 * picks an unused folder name when constructed, writes files below it and deletes the whole tree
 * when destroyed. RunProgram turns its strings into null-ended arrays with CStrings, spawns the
 * child with its output on a pipe, reads that pipe to the end and only then waits for the exit
 * code.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

extern char** environ;

namespace testing_support {

TempDir::TempDir(const std::string& label) {
  std::random_device random;
  const std::string prefix = label.empty() ? "player-test-" : "player-test-" + label + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    // create_directory returns false when the folder already exists, so a name in use leads to
    // another random number, up to 100 tries.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  return Write(relative, std::string(bytes.begin(), bytes.end()));
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

ProgramRun RunProgram(const std::vector<std::string>& argv_in, StandardError errors,
                      const std::optional<std::vector<std::string>>& environment) {
  std::vector<std::string> args = argv_in;
  // argv points into args, so args must stay alive and unchanged until the spawn is done.
  auto argv = CStrings(args);
  std::vector<std::string> env_strings = environment.value_or(std::vector<std::string>{});
  auto env = CStrings(env_strings);
  ProgramRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  if (errors == StandardError::kCaptured) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int failed =
      posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environment ? env.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process holds the write end, read never sees the end of the output and the loop
  // below would hang.
  close(fds[1]);
  if (failed) {
    close(fds[0]);
    run.output = "could not start " + args[0];
    return run;
  }
  char buffer[65536];
  ssize_t got;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(got));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading: a child with more output than the pipe holds would block in its
  // write and never exit.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace testing_support
