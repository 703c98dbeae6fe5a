#include "platform/media/gst_media_length.h"

#include <fcntl.h>
#include <gst/pbutils/pbutils.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/gst_support.h"
#include "platform/media/mp3_length.h"

namespace platform::gst {
namespace {

constexpr GstClockTime kRetryTime = 50 * GST_MSECOND;
constexpr GstClockTime kDiscoveryTimeout = 3 * GST_SECOND;

std::optional<gint64> QueryDuration(GstElement* pipeline) {
  gint64 duration = 0;
  if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration >= 0) return duration;
  return std::nullopt;
}

// Waits for the parser to announce a duration, asking again after each notice
// and every few tens of milliseconds.
std::optional<gint64> RetryDuration(GstElement* pipeline, GstBus* bus) {
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(kRetryTime / GST_USECOND);
  while (g_get_monotonic_time() < deadline) {
    MessagePtr notice(gst_bus_timed_pop_filtered(bus, 20 * GST_MSECOND, GST_MESSAGE_DURATION_CHANGED));
    if (auto duration = QueryDuration(pipeline)) return duration;
  }
  return std::nullopt;
}

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};

// A regular file open for reading, closed with this.
class ReadOnlyFile {
 public:
  // Never waits: a named pipe opens at once, and is then passed over.
  explicit ReadOnlyFile(const char* path) : fd_(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
  }
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // 0 for anything but a regular file.
  std::uint64_t Size() const { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    std::size_t got = 0;
    while (got < into.size()) {
      const ssize_t n = ::pread(fd_, into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// An MP3 without a seek table is scanned in full by the discoverer, which
// takes a tenth of a second; its headers or bitrate tell the length at once,
// and where they cannot (an average bitrate without a header) a walk over
// its frame headers takes a few milliseconds. The file is read, not mapped,
// so that it adds nothing to the memory the player holds.
std::optional<gint64> Mp3HeaderDuration(const std::string& uri) {
  std::unique_ptr<gchar, GFreeDeleter> name(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  if (!name) return std::nullopt;
  const ReadOnlyFile file(name.get());
  if (file.Size() == 0) return std::nullopt;
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kMp3HeadBytes)));
  head.resize(file.ReadAt(0, head));
  std::optional<int> ms = Mp3Length(head, file.Size());
  if (!ms) {
    ms = Mp3FramesLength(
        file.Size(), [&file](std::uint64_t offset, std::span<std::uint8_t> into) { return file.ReadAt(offset, into); });
  }
  if (!ms) return std::nullopt;
  return static_cast<gint64>(*ms) * GST_MSECOND;
}

// A named pipe can be read once only: a second reader would take the
// pipeline's data.
bool IsRegularFile(const std::string& uri) {
  std::unique_ptr<gchar, GFreeDeleter> name(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  std::error_code error;
  return name && std::filesystem::is_regular_file(name.get(), error);
}

std::optional<gint64> DiscoverDuration(const std::string& uri) {
  if (!IsRegularFile(uri)) return std::nullopt;
  std::unique_ptr<GstDiscoverer, ObjectUnref> discoverer(gst_discoverer_new(kDiscoveryTimeout, nullptr));
  if (!discoverer) return std::nullopt;
  std::unique_ptr<GstDiscovererInfo, ObjectUnref> info(
      gst_discoverer_discover_uri(discoverer.get(), uri.c_str(), nullptr));
  if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK) return std::nullopt;
  const GstClockTime duration = gst_discoverer_info_get_duration(info.get());
  if (!GST_CLOCK_TIME_IS_VALID(duration)) return std::nullopt;
  return static_cast<gint64>(duration);
}

}  // namespace

int MediaLength(GstElement* pipeline, GstBus* bus, const std::string& uri) {
  std::optional<gint64> duration = QueryDuration(pipeline);
  if (!duration) duration = Mp3HeaderDuration(uri);
  if (!duration) duration = RetryDuration(pipeline, bus);
  if (!duration) duration = DiscoverDuration(uri);
  return duration ? ToMilliseconds(*duration) : 0;
}

}  // namespace platform::gst
