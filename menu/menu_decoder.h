#pragma once
// The coded menu file: a run of digit groups, one group per byte of the
// stored menu text, split into lines anywhere. The stored text is
// Windows-1251, or UTF-8 after a byte order mark.
#include <cstdint>
#include <string>
#include <string_view>

namespace menu {

// The menu text of a coded menu file, in UTF-8. Raises as ReadCodedFile.
std::string ReadMenuText(const std::string& file_name);

// The stored bytes of a coded menu file, as its groups give them. Raises
// TextInputError "File not found" when there is no such file, and the decoder's
// ConvertError for a damaged group; both name the file.
std::string ReadCodedFile(const std::string& file_name);

// The coded text without its line breaks, as the file's lines joined: LF and
// CR LF end a line, a lone CR is dropped, and a line that begins with Ctrl+Z
// ends the text there.
std::string JoinCodedLines(std::string_view file_bytes);

// The menu text of a coded text: each group is a length digit L and L digits
// of a number N, standing for the low 8 bits of N * Multiplier mod Modulus.
// A damaged group raises ConvertError naming the offset where it begins.
std::string DecodeText(std::string_view coded);

// a * b with 32-bit wrap, then the remainder truncated toward zero (so it
// carries the product's sign). m must not be 0.
std::int32_t MulMod(std::int32_t a, std::int32_t b, std::int32_t m);

}  // namespace menu
