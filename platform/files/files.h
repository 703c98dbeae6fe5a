#pragma once
// File access for names as skins and menus made on Windows write them: "\"
// separates folders as "/" does, and a name that does not exist exactly is
// matched component by component without regard to case. Names are UTF-8,
// as the operating system's are.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The operating-system path for a name. A name that exists exactly is used
// as it is; otherwise each component is matched without regard to case
// (FoldCase in platform/text/utf8.h; the first match in sorted order wins).
// A name that matches nothing comes back with "/" for "\" but otherwise
// unchanged.
std::string ResolveFileName(std::string_view name);

// True only for an existing regular file (a folder does not count).
bool FileExists(std::string_view name);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(std::string_view name);

// The whole file; raises FileOpenError "Cannot open file %s" with the name as given.
std::vector<std::uint8_t> ReadFileOrThrow(std::string_view name);
// The same into `bytes`, whose memory is used again: for reading many files.
void ReadFileOrThrow(std::string_view name, std::vector<std::uint8_t>& bytes);

// The folder of the running executable, with a trailing "/".
std::string ExecutableDir();

}  // namespace platform
