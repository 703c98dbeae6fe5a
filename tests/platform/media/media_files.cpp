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
namespace {

void PutLe(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

void WriteToneWav(const std::filesystem::path& file, int milliseconds, int rate) {
  const std::uint32_t samples = static_cast<std::uint32_t>(static_cast<long long>(rate) * milliseconds / 1000);
  const std::uint32_t data_bytes = samples * 2;
  std::vector<char> out;
  PutTag(out, "RIFF");
  PutLe(out, 36 + data_bytes, 4);  // size of all that follows
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);        // format chunk size
  PutLe(out, 1, 2);         // PCM
  PutLe(out, 1, 2);         // mono
  PutLe(out, rate, 4);      // samples per second
  PutLe(out, rate * 2, 4);  // bytes per second
  PutLe(out, 2, 2);         // block align
  PutLe(out, 16, 2);        // bits per sample
  PutTag(out, "data");
  PutLe(out, data_bytes, 4);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double value = 6000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate);
    PutLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value))), 2);
  }
  std::ofstream(file, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

bool EncodeWithGstreamer(std::string description, const std::filesystem::path& file) {
  gst_init(nullptr, nullptr);
  description.replace(description.find("{out}"), 5, "\"" + file.string() + "\"");
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) {
    ADD_FAILURE() << description << ": " << error->message;
    g_error_free(error);
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
  if (!ok) ADD_FAILURE() << "encoding failed: " << description;
  if (end) gst_message_unref(end);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  return ok;
}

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
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace media_testing

// Under LeakSanitizer this program finds its suppressions (GLib's one-time
// allocations) by itself; LSAN_OPTIONS from the environment still overrides.
// GLib has no frame pointers, so only the slow unwinder sees who allocated.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" PLAYER_SOURCE_DIR "tests/platform/media/lsan.supp:fast_unwind_on_malloc=0";
}
