#include "platform/media/gst_support.h"

#include <algorithm>
#include <climits>

#include "platform/errors.h"
#include "platform/legacy_messages.h"

namespace platform::gst {
namespace {

// How often a waiting caller gets the chance to look at conditions that post
// no message; short enough not to be felt, long enough to cost nothing.
constexpr GstClockTime kCheckInterval = 20 * GST_MSECOND;

}  // namespace

void EnsureInitialized() {
  // The player's first frame must not wait for GStreamer, so this runs on the
  // first open rather than at program start. Once it succeeded, GStreamer
  // answers at once; a failed start is tried again.
  GError* error = nullptr;
  if (gst_init_check(nullptr, nullptr, &error)) return;
  std::string text =
      error && error->message ? std::string(error->message) : LegacyText(LegacyMessage::kUnknownErrorCode);
  if (error) g_error_free(error);
  throw MediaError(text);
}

std::string ErrorText(GstMessage* error) {
  GError* parsed = nullptr;
  gst_message_parse_error(error, &parsed, nullptr);
  std::string text = parsed && parsed->message && *parsed->message ? std::string(parsed->message)
                                                                   : LegacyText(LegacyMessage::kUnknownErrorCode);
  if (parsed) g_error_free(parsed);
  return text;
}

std::string PlainErrorText(GstMessage* error) {
  GError* parsed = nullptr;
  gst_message_parse_error(error, &parsed, nullptr);
  const char* plain = nullptr;
  if (parsed && parsed->domain == GST_STREAM_ERROR) {
    switch (parsed->code) {
      case GST_STREAM_ERROR_TYPE_NOT_FOUND:
      case GST_STREAM_ERROR_WRONG_TYPE:
      case GST_STREAM_ERROR_FORMAT:
      case GST_STREAM_ERROR_DEMUX: plain = "it is not a media file"; break;
      case GST_STREAM_ERROR_CODEC_NOT_FOUND: plain = "no decoder for its format is installed"; break;
      case GST_STREAM_ERROR_DECODE: plain = "its data is damaged"; break;
      default: break;
    }
  } else if (parsed && parsed->domain == GST_CORE_ERROR && parsed->code == GST_CORE_ERROR_MISSING_PLUGIN) {
    plain = "no decoder for its format is installed";
  } else if (parsed && parsed->domain == GST_RESOURCE_ERROR) {
    if (parsed->code == GST_RESOURCE_ERROR_NOT_FOUND) plain = "the file does not exist";
    if (parsed->code == GST_RESOURCE_ERROR_OPEN_READ || parsed->code == GST_RESOURCE_ERROR_READ) {
      plain = "the file cannot be read";
    }
  }
  if (parsed) g_error_free(parsed);
  return plain ? std::string(plain) : ErrorText(error);
}

bool PumpBus(GstBus* bus, GstClockTime timeout, const std::function<bool(GstMessage*)>& handle) {
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(timeout / GST_USECOND);
  for (;;) {
    const gint64 left_us = deadline - g_get_monotonic_time();
    if (left_us <= 0) return false;
    const GstClockTime slice = std::min<GstClockTime>(kCheckInterval, left_us * GST_USECOND);
    MessagePtr message(gst_bus_timed_pop(bus, slice));
    if (handle(message.get())) return true;
  }
}

int ToMilliseconds(gint64 nanoseconds) {
  const gint64 ms = (nanoseconds + static_cast<gint64>(GST_MSECOND / 2)) / static_cast<gint64>(GST_MSECOND);
  return static_cast<int>(std::clamp<gint64>(ms, INT_MIN, INT_MAX));
}

}  // namespace platform::gst
