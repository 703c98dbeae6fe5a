#pragma once
// Menu texts built from their pairs, and the current folder, which menu
// picture names are relative to.
#include <filesystem>
#include <string>

namespace testing_support {

// One node's six pairs in their fixed order.
inline std::string Pairs(const std::string& pict1, const std::string& pict2, const std::string& pict3,
                         const std::string& music, int left, int top) {
  return "pict1=" + pict1 + ";pict2=" + pict2 + ";pict3=" + pict3 + ";music=" + music +
         ";left=" + std::to_string(left) + ";top=" + std::to_string(top) + ";";
}
// A node with no pictures and no media.
inline std::string BarePairs(int left = 0, int top = 0) { return Pairs("", "", "", "", left, top); }

// Makes `folder` the current folder for the guard's lifetime.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace testing_support
