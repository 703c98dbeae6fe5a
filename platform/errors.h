#pragma once
// The one family of errors raised by the platform layer and the player. Messages are
// UTF-8, like every string the program holds.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

// What an error is about, filled in by the code that knows it: the reader of
// a skin line, the loader of a picture, the menu decoder, or a caller that
// catches the error, adds what it knows and raises it on.
struct ErrorContext {
  // The player's own file the fault is in or comes from (player.ini,
  // tree.ini), as the program named it; empty when none is known.
  std::string file;
  // The 0-based line of `file` and, in words, what that line holds ("the
  // window's width"); -1 for the file as a whole.
  int line = -1;
  std::string line_meaning;
  // Where the menu decoder stopped: the byte of `file`'s coded text, its
  // line breaks left out, at which the damaged group begins; -1 when no
  // decoder knows one.
  std::int64_t offset = -1;
  // The file being read when the fault arose (a picture, the skin file), as
  // it was named. The old messages that name it already say it, so standard
  // error does not repeat it.
  std::string read_file;

  static ErrorContext InFile(std::string file) {
    ErrorContext context;
    context.file = std::move(file);
    return context;
  }
  static ErrorContext AtLine(std::string file, int line, std::string meaning) {
    ErrorContext context = InFile(std::move(file));
    context.line = line;
    context.line_meaning = std::move(meaning);
    return context;
  }
  static ErrorContext AtOffset(std::int64_t offset) {
    ErrorContext context;
    context.offset = offset;
    return context;
  }
  static ErrorContext Reading(std::string read_file) {
    ErrorContext context;
    context.read_file = std::move(read_file);
    return context;
  }
};

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, ErrorContext context = {})
      : std::runtime_error(message), context_(std::move(context)) {}

  const ErrorContext& Context() const { return context_; }

  // What a caller knows, for each field the error does not give yet: the
  // code nearer the fault knows it better.
  void AddContext(const ErrorContext& outer) {
    if (context_.file.empty()) context_.file = outer.file;
    if (context_.line < 0) {
      context_.line = outer.line;
      context_.line_meaning = outer.line_meaning;
    }
    if (context_.offset < 0) context_.offset = outer.offset;
    if (context_.read_file.empty()) context_.read_file = outer.read_file;
  }

 private:
  ErrorContext context_;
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

// Runs `step`; an error of the family that it raises goes on, the same
// type, with `context` added (Exception::AddContext). Others go on as they
// are.
template <class Step>
auto WithContext(const ErrorContext& context, const Step& step) -> decltype(step()) {
  try {
    return step();
  } catch (Exception& error) {
    error.AddContext(context);
    throw;
  }
}

// How an error line names a place: the file, or a line of it by the file's
// own name and what the line holds ("player.ini line 68 (the window's
// width)"), as skin-tool check names lines. Empty when no file is known.
inline std::string Where(const ErrorContext& context) {
  if (context.file.empty()) return {};
  if (context.line < 0) return context.file;
  const std::size_t slash = context.file.find_last_of('/');
  std::string where = context.file.substr(slash == std::string::npos ? 0 : slash + 1);
  where += " line " + std::to_string(context.line + 1);
  if (!context.line_meaning.empty()) where += " (" + context.line_meaning + ")";
  return where;
}

// The same for any error: errors outside the family name no place.
inline std::string Where(const std::exception& error) {
  const auto* ours = dynamic_cast<const Exception*>(&error);
  return ours ? Where(ours->Context()) : std::string();
}

}  // namespace platform
