#pragma once
// UTF-8, the encoding of every string the program holds. Names that come
// from the operating system are kept as its bytes, so a string is not always
// well-formed; these helpers say so, repair it where a consumer demands
// well-formed text, and fold it for comparing names.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The character that starts at `at` and the number of bytes it takes, or
// nothing when the bytes there are not a well-formed UTF-8 sequence
// (overlong forms, surrogates and values past U+10FFFF are not).
struct Utf8Char {
  char32_t code_point;
  std::size_t size;
};
std::optional<Utf8Char> DecodeUtf8At(std::string_view text, std::size_t at);

void AppendUtf8(std::string& out, char32_t code_point);

bool IsValidUtf8(std::string_view text);

// `text` with every ill-formed byte replaced by U+FFFD, for consumers that
// refuse anything else (the window system's message box, the session bus).
std::string ValidUtf8(std::string_view text);

// A key under which two names compare equal when they differ only in letter
// case (of any script: "ÉTÉ" and "été", "ФАЙЛ" and "файл") or in whether an
// accented letter is one character or a letter and a combining accent.
// Text that is not well-formed UTF-8 folds its ASCII letters only.
std::string FoldCase(std::string_view text);

}  // namespace platform
