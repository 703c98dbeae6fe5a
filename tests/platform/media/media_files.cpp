/*
 * Makes test media by running GStreamer pipelines to their end, and supplies the polling wait and
 * the clock behind it.
 */
#include "media_files.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

namespace media_testing {
bool EncodeWithGstreamer(std::string description, const std::filesystem::path& file) {
  gst_init(nullptr, nullptr);
  // The description must contain "{out}", or replace throws std::out_of_range. The quotes keep a
  // path with spaces in one piece for the pipeline parser.
  description.replace(description.find("{out}"), 5, "\"" + file.string() + "\"");
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) {
    ADD_FAILURE() << description << ": " << error->message;
    g_error_free(error);
    // GStreamer can return a pipeline along with an error, so both are released.
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // Null after 20 seconds without either message, which counts as a failure.
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
  if (!ok) ADD_FAILURE() << "encoding failed: " << description;
  if (end) gst_message_unref(end);
  // An element must be back in the NULL state before its last reference goes.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  return ok;
}

// The condition is tested at least once, even with a timeout of 0, and again after the last sleep.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  const long long deadline = NowMs() + timeout_ms;
  while (!done()) {
    if (NowMs() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

long long NowMs() {
  using namespace std::chrono;
  // The steady clock is not moved by changes to the system time.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace media_testing

// Under LeakSanitizer this program finds its suppressions (GLib's one-time
// allocations) by itself; LSAN_OPTIONS from the environment still overrides.
// GLib has no frame pointers, so only the slow unwinder sees who allocated.
extern "C" const char* __lsan_default_options() {
  // Adjacent literals are joined, so PLAYER_SOURCE_DIR must be a string literal ending in a slash.
  return "suppressions=" PLAYER_SOURCE_DIR "tests/platform/media/lsan.supp:fast_unwind_on_malloc=0";
}
