#pragma once
// Helpers shared by the test programs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed on destruction.
class TempDir {
 public:
  TempDir();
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

}  // namespace testing_support
