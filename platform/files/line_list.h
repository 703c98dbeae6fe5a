#pragma once
// The lines of a skin file, addressed by their 0-based index.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lines of a text: CR LF, LF or a lone CR ends a line, the last line may end
// without a break, and a NUL byte ends the text. Lines are kept as they are.
std::vector<std::string> SplitLines(std::string_view text);

class LineList {
 public:
  LineList() = default;
  // The lines of a text already in UTF-8.
  explicit LineList(std::string_view text) : lines_(SplitLines(text)) {}
  // The lines of a file's bytes, decoded as skin and menu files are
  // (platform/text/file_text.h).
  static LineList Decode(std::string_view file_bytes);
  // The same for the file itself; raises FileOpenError "Cannot open file %s"
  // when it cannot be read.
  static LineList Read(std::string_view file_name);

  int Count() const { return static_cast<int>(lines_.size()); }
  // Raises ListIndexError "List index out of bounds (%d)" outside 0..Count-1.
  const std::string& Line(int index) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace platform
