// Feeds fuzz corpus and regression files through their readers, each in a
// child process of its own, and prints how each ended, the time it took and
// the child's peak memory. Run from a release build:
//   fuzz_replay_bench [FOLDER|FILE]...   (default: the source tree's fuzz/)
// A file's reader is named by its folder (fuzz/regressions/jpeg/x -> jpeg).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/readers.h"
#include "platform/errors.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In the child: reads the file, decodes it, writes one line to `out`.
void RunOne(const fs::path& path, const fuzz::Reader& reader, int out) {
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  std::string outcome;
  const auto start = std::chrono::steady_clock::now();
  try {
    reader.read(bytes);
    outcome = "read";
  } catch (const platform::Exception& e) {
    outcome = std::string("refused: ") + e.what();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const std::string line = std::to_string(ms) + "\t" + outcome;
  [[maybe_unused]] const auto written = write(out, line.data(), line.size());
}

void Measure(const fs::path& path, const fuzz::Reader& reader) {
  int channel[2];
  if (pipe(channel) != 0) return;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    RunOne(path, reader, channel[1]);
    _exit(0);
  }
  close(channel[1]);
  std::string line;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const std::size_t tab = line.find('\t');
  const double ms = tab == std::string::npos ? -1 : std::stod(line.substr(0, tab));
  std::string outcome = tab == std::string::npos ? "CRASHED" : line.substr(tab + 1);
  if (outcome.size() > 70) outcome = outcome.substr(0, 67) + "...";
  // CPU time too: on a busy machine the wall-clock time says little.
  const double cpu_ms =
      (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  std::printf("%-36s %9.1f ms %9.1f ms %7.1f MB  %s\n", (path.parent_path().filename() / path.filename()).c_str(), ms,
              cpu_ms, usage.ru_maxrss / 1024.0, outcome.c_str());
}

void Walk(const fs::path& root) {
  std::vector<fs::path> files;
  if (fs::is_regular_file(root)) files.push_back(root);
  else if (fs::is_directory(root))
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (const fuzz::Reader* reader = fuzz::FindReader(file.parent_path().filename().string())) Measure(file, *reader);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("%-36s %12s %12s %10s  %s\n", "file", "wall", "cpu (child)", "peak", "outcome");
  if (argc < 2) Walk(fs::path(PLAYER_SOURCE_DIR) / "fuzz");
  for (int i = 1; i < argc; ++i) Walk(argv[i]);
  return 0;
}
