#pragma once
// The one family of errors raised by the platform layer and the player. Messages are
// UTF-8, like every string the program holds.
#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

#define PLATFORM_ERROR_CLASS(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  };

// A text that is not a valid integer.
PLATFORM_ERROR_CLASS(ConvertError, Exception)
// A file that cannot be opened ("Cannot open file %s").
PLATFORM_ERROR_CLASS(FileOpenError, Exception)
// Line-by-line text input failed ("File not found").
PLATFORM_ERROR_CLASS(TextInputError, Exception)
// A string list read past its end ("List index out of bounds (%d)").
PLATFORM_ERROR_CLASS(ListIndexError, Exception)
// Unknown picture extension, damaged or oversized picture data.
PLATFORM_ERROR_CLASS(PictureError, Exception)
// The media back end: a media that cannot be opened, or an operation
// without an open one.
PLATFORM_ERROR_CLASS(MediaError, Exception)
// A menu text that the tree builder refuses.
PLATFORM_ERROR_CLASS(MenuError, Exception)
// The window system refused a window or could not be reached.
PLATFORM_ERROR_CLASS(DisplayError, Exception)
// A command line the program does not understand.
PLATFORM_ERROR_CLASS(UsageError, Exception)
// A skin folder named on the command line that is missing or holds no skin.
PLATFORM_ERROR_CLASS(SkinFolderError, Exception)

#undef PLATFORM_ERROR_CLASS

}  // namespace platform
