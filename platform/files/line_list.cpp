/*
 * Cuts a decoded text into lines and hands them out by index. A file's bytes are turned into UTF-8
 * first and split afterwards, so breaks and the ending NUL are looked for in the decoded text.
 */
#include "platform/files/line_list.h"

#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/legacy_messages.h"
#include "platform/text/file_text.h"

namespace platform {

std::vector<std::string> SplitLines(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(text.substr(start, end - start));
    if (end < text.size()) {
      const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
      // CR LF is stepped over as one break, or it would give an extra empty line. A break at the
      // very end adds no line: "a\n" gives one, "\n\n" two empty ones.
      end += crlf ? 2 : 1;
    }
    start = end;
  }
  return lines;
}

LineList LineList::Decode(std::string_view file_bytes) { return LineList(DecodeFileText(file_bytes)); }

LineList LineList::Read(std::string_view file_name) {
  const std::vector<std::uint8_t> bytes = ReadFileOrThrow(file_name);
  return Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const std::string& LineList::Line(int index) const {
  if (index < 0 || index >= Count()) {
    throw ListIndexError(LegacyText(LegacyMessage::kListIndexOutOfBounds, std::to_string(index)));
  }
  return lines_[static_cast<std::size_t>(index)];
}

}  // namespace platform
