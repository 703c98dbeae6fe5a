#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/errors.h"
#include "platform/legacy_messages.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::optional<std::string> FindEntryIgnoringCase(const std::string& dir, const std::string& entry) {
  std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!handle) return std::nullopt;
  const std::string wanted = FoldCase(entry);
  std::vector<std::string> matches;
  while (const dirent* item = ::readdir(handle.get())) {
    const std::string name = item->d_name;
    if (FoldCase(name) == wanted) matches.push_back(name);
  }
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ResolveFileName(std::string_view name) { return ResolveFileName(name, {}); }

std::string ResolveFileName(std::string_view name, std::string_view folder) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  const bool absolute = !path.empty() && path.front() == '/';
  if (!absolute && !folder.empty()) path.insert(0, folder);
  if (path.empty() || PathExists(path)) return path;

  // Only the name's own components are matched: the folder is taken as it is.
  std::string resolved = absolute ? "/" : std::string(folder);
  std::size_t start = absolute ? 1 : resolved.size();
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      std::string candidate = resolved + part;
      if (part != "." && part != "..") {
        const std::string dir = resolved.empty() ? "." : resolved;
        if (auto match = FindEntryIgnoringCase(dir, part)) {
          candidate = resolved + *match;
        } else {
          return path;  // nothing matches: report the name as given (in its folder)
        }
      }
      resolved = candidate;
      if (end < path.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

bool FileExists(std::string_view name) {
  struct stat info {};
  const std::string path = ResolveFileName(name);
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

// A large buffer's pages made present at once rather than one fault at a time
// as they are first written, which costs many times more on a virtual
// machine; where the system cannot, they come as they are written.
void PopulatePages(void* buffer, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::size_t kWorthIt = 64 * 1024;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (size < kWorthIt) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(buffer) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(buffer) + size) / page * page;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)buffer;
  (void)size;
#endif
}

bool ReadInto(std::string_view name, std::vector<std::uint8_t>& bytes, std::string_view folder = {}) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return false;
  if (path.front() != '/') path.insert(0, folder);
  // A name that exists as it is needs no look-up; without O_NONBLOCK a FIFO
  // would block the open before it could be refused.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags);
  if (fd < 0) fd = ::open(ResolveFileName(name, folder).c_str(), kFlags);
  if (fd < 0) return false;
  std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* open_fd) { ::close(*open_fd); });
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Read to the end whatever the size said, so a file that grows or shrinks
  // meanwhile is read as it then is; a regular file gives less than asked
  // only at its end.
  const std::size_t expected = static_cast<std::size_t>(info.st_size) + 1;
  if (expected > bytes.capacity()) {
    bytes = {};
    bytes.reserve(expected);
    PopulatePages(bytes.data(), expected);
  }
  bytes.resize(expected);
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(bytes.size() * 2);
    const std::size_t wanted = bytes.size() - size;
    const ssize_t got = ::read(fd, bytes.data() + size, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    size += static_cast<std::size_t>(got);
    if (static_cast<std::size_t>(got) < wanted) break;
  }
  bytes.resize(size);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(std::string_view name) {
  std::vector<std::uint8_t> bytes;
  if (!ReadInto(name, bytes)) return std::nullopt;
  return bytes;
}

std::vector<std::uint8_t> ReadFileOrThrow(std::string_view name) {
  std::vector<std::uint8_t> bytes;
  ReadFileOrThrow(name, bytes);
  return bytes;
}

void ReadFileOrThrow(std::string_view name, std::vector<std::uint8_t>& bytes, std::string_view folder) {
  if (!ReadInto(name, bytes, folder)) {
    throw FileOpenError(LegacyText(LegacyMessage::kCannotOpenFile, name), ErrorContext::Reading(std::string(name)));
  }
}

std::string WorkingFolder() {
  std::error_code failed;
  const std::filesystem::path folder = std::filesystem::current_path(failed);
  if (failed || folder.empty()) return {};
  std::string text = folder.string();
  if (text.back() != '/') text += '/';
  return text;
}

std::string ExecutableDir() {
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "./";
  buffer.resize(static_cast<std::size_t>(length));
  const std::size_t slash = buffer.rfind('/');
  return buffer.substr(0, slash + 1);
}

}  // namespace platform
