#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lines of a text: CR LF, LF or a lone CR ends a line, the last line may end
// without a break, and a NUL byte ends the text. Lines are kept as they are.
std::vector<std::string> SplitLines(std::string_view text);

class TStringList {
 public:
  // Raises EFOpenError "Cannot open file %s" when the file cannot be read.
  void LoadFromFile(std::string_view file_name);
  void SetText(std::string_view text) { lines_ = SplitLines(text); }
  int Count() const { return static_cast<int>(lines_.size()); }
  // Raises EStringListError "List index out of bounds (%d)" outside 0..Count-1.
  const std::string& Strings(int index) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace platform
