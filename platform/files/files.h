#pragma once
// File access for names held as Windows-1251 text, as skins and menus made on
// Windows write them: "\" separates folders as "/" does, and a name that does
// not exist exactly is matched component by component without regard to case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The operating-system (UTF-8) path for a Windows-1251 name. A name that
// exists exactly is used as it is; otherwise each component is matched
// case-insensitively (first match in sorted order). A name that matches
// nothing comes back converted but otherwise unchanged.
std::string ResolveFileName(std::string_view name);

// True only for an existing regular file (a folder does not count).
bool FileExists(std::string_view name);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(std::string_view name);

// The whole file; raises EFOpenError "Cannot open file %s" with the name as given.
std::vector<std::uint8_t> ReadFileOrThrow(std::string_view name);

// The folder of the running executable, Windows-1251, with a trailing "/".
std::string ExecutableDir();

}  // namespace platform
