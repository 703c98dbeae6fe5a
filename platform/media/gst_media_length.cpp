#include "platform/media/gst_media_length.h"

#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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

// An MP3 without a seek table is scanned in full by the discoverer, which
// takes a tenth of a second; its headers or bitrate tell the length at once.
std::optional<gint64> Mp3HeaderDuration(const std::string& uri) {
  std::unique_ptr<gchar, GFreeDeleter> name(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  if (!name) return std::nullopt;
  const std::filesystem::path path(name.get());
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMp3HeadBytes)));
  if (!file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) {
    return std::nullopt;
  }
  const std::optional<int> ms = Mp3Length(head, size);
  if (!ms) return std::nullopt;
  return static_cast<gint64>(*ms) * GST_MSECOND;
}

std::optional<gint64> DiscoverDuration(const std::string& uri) {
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
