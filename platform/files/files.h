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
// The same for a name read from `folder` (with its trailing "/") rather than
// the working folder: an absolute name stays as it is, a relative one is
// matched below `folder`; an empty folder is the working folder.
std::string ResolveFileName(std::string_view name, std::string_view folder);

// True only for an existing regular file (a folder does not count).
bool FileExists(std::string_view name);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(std::string_view name);

// The whole file; raises FileOpenError "Cannot open file %s" with the name as given.
std::vector<std::uint8_t> ReadFileOrThrow(std::string_view name);
// The same into `bytes`, whose memory is used again: for reading many files.
// A relative name is read from `folder` (see ResolveFileName); the error
// names it as given.
void ReadFileOrThrow(std::string_view name, std::vector<std::uint8_t>& bytes, std::string_view folder = {});

// The process's working folder as it is now, with a trailing "/"; empty when
// it cannot be told (it has gone). For main() and tools to say once which
// folder relative names are read from.
std::string WorkingFolder();

// The folder of the running executable, with a trailing "/".
std::string ExecutableDir();

}  // namespace platform
