#pragma once
// The texts the program took over from the runtime library it was first
// written with: users and their notes know them, so they stay word for word
// until they are replaced together, here.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace platform {

enum class LegacyMessage {
  kListIndexOutOfBounds,     // a list read past its end; the argument is the index
  kNotAnInteger,             // the argument is the text
  kCannotOpenFile,           // the argument is the file name
  kFileNotFound,             // a text file read line by line
  kAccessDenied,             // the same, for a file that exists
  kUnknownErrorCode,         // the media back end gave no reason
  kNoDeviceOpen,             // a media operation without an open media
  kUnknownPictureExtension,  // the argument is the extension, without its dot
  kErrorBoxTitle,            // the title of a box that reports a fault
};

struct LegacyFormat {
  LegacyMessage id;
  std::string_view format;  // "%s" stands for the argument
};

inline constexpr LegacyFormat kLegacyMessages[] = {
    {LegacyMessage::kListIndexOutOfBounds, "List index out of bounds (%s)"},
    {LegacyMessage::kNotAnInteger, "'%s' is not a valid integer value"},
    {LegacyMessage::kCannotOpenFile, "Cannot open file %s"},
    {LegacyMessage::kFileNotFound, "File not found"},
    {LegacyMessage::kAccessDenied, "Access denied"},
    {LegacyMessage::kUnknownErrorCode, "Unknown error code"},
    {LegacyMessage::kNoDeviceOpen, "No MCI device open"},
    {LegacyMessage::kUnknownPictureExtension, "Unknown picture file extension (.%s)"},
    {LegacyMessage::kErrorBoxTitle, "Error"},
};

// Each message at the index of its id, so that a look-up is an index.
consteval bool EveryMessageInPlace() {
  for (std::size_t i = 0; i < std::size(kLegacyMessages); ++i) {
    if (static_cast<std::size_t>(kLegacyMessages[i].id) != i) return false;
  }
  return std::size(kLegacyMessages) == static_cast<std::size_t>(LegacyMessage::kErrorBoxTitle) + 1;
}
static_assert(EveryMessageInPlace());

// The message's text with `argument` in place of its "%s"; a message
// without one takes none.
inline std::string LegacyText(LegacyMessage id, std::string_view argument = {}) {
  const std::string_view format = kLegacyMessages[static_cast<std::size_t>(id)].format;
  const std::size_t at = format.find("%s");
  if (at == std::string_view::npos) return std::string(format);
  std::string text(format.substr(0, at));
  text += argument;
  text += format.substr(at + 2);
  return text;
}

}  // namespace platform
