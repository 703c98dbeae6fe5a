#include "platform/media/gst_media_length.h"

#include <gst/pbutils/pbutils.h>

#include <memory>
#include <optional>

#include "platform/media/gst_support.h"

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
  if (!duration) duration = RetryDuration(pipeline, bus);
  if (!duration) duration = DiscoverDuration(uri);
  return duration ? ToMilliseconds(*duration) : 0;
}

}  // namespace platform::gst
