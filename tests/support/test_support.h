#pragma once
// Helpers shared by the test programs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed on destruction.
// `label` becomes part of its name, for tests about the letters in a path.
class TempDir {
 public:
  explicit TempDir(const std::string& label = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the player holds names: with a trailing "/".
  std::string dir() const { return path_.string() + "/"; }
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
  std::filesystem::path Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::filesystem::path path_;
};

// The whole file's bytes; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// Pointers to the strings, ending in a null, as exec and spawn take them;
// valid while `strings` lives unchanged.
std::vector<char*> CStrings(std::vector<std::string>& strings);

struct ProgramRun {
  int status = -1;     // exit code; -1 when the program did not start or did not end normally
  std::string output;  // standard output, with standard error when captured
};
enum class StandardError { kDropped, kCaptured };
// Runs `argv` (argv[0] found in PATH) to its end, with `environment`
// ("NAME=value" entries) in place of this process's when given.
ProgramRun RunProgram(const std::vector<std::string>& argv, StandardError errors,
                      const std::optional<std::vector<std::string>>& environment = std::nullopt);

}  // namespace testing_support
