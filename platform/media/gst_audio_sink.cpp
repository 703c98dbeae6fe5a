#include "platform/media/gst_audio_sink.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/gst_support.h"
#include "platform/media/silent_audio_sink.h"

namespace platform::gst {
namespace {

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool AnyAlsaPlaybackDevice() {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/dev/snd"), ::closedir);
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

// False only when no sound server and no sound hardware can be there (a build
// machine, CI, a server). Probing autoaudiosink there would load the client
// libraries of every sound system (about 9 MB) only to end with a fake sink.
bool AudioOutputMayExist() {
  if (g_getenv("PULSE_SERVER") || g_getenv("PIPEWIRE_REMOTE")) return true;
  const std::string runtime = g_get_user_runtime_dir();
  const std::string user_runtime = "/run/user/" + std::to_string(::getuid());
  const std::string sockets[] = {runtime + "/pulse/native",    runtime + "/pipewire-0", user_runtime + "/pulse/native",
                                 user_runtime + "/pipewire-0", "/run/pulse/native",     "/var/run/pulse/native"};
  for (const auto& socket : sockets) {
    if (PathExists(socket)) return true;
  }
  return AnyAlsaPlaybackDevice() || PathExists("/dev/dsp");
}

// The factory of the sink autoaudiosink settles on once it is READY, or ""
// when it found nothing real and fell back to a fake sink of its own.
std::string ProbeDeviceSinkFactory() {
  ElementPtr probe(gst_element_factory_make("autoaudiosink", nullptr));
  if (!probe) return {};
  gst_object_ref_sink(probe.get());
  std::string factory;
  if (gst_element_set_state(probe.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS && GST_IS_BIN(probe.get())) {
    GstIterator* children = gst_bin_iterate_sinks(GST_BIN(probe.get()));
    GValue item = G_VALUE_INIT;
    if (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
      auto* child = GST_ELEMENT(g_value_get_object(&item));
      if (GstElementFactory* made_by = gst_element_get_factory(child)) {
        factory = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(made_by));
      }
      g_value_unset(&item);
    }
    gst_iterator_free(children);
  }
  gst_element_set_state(probe.get(), GST_STATE_NULL);
  return factory == "fakesink" ? std::string() : factory;
}

// A sound card sink wakes once per segment of its ring buffer, 10 ms by
// default: a hundred wake-ups a second for music that needs no such
// latency. Two segments of 200 ms keep the same sound, and the same time
// from a change of volume to hearing it, with a twentieth of the wake-ups;
// pausing and seeking still act at once, as they flush the buffer.
constexpr gint64 kSegmentUs = 200 * 1000;
constexpr gint64 kBufferUs = 2 * kSegmentUs;

void UseLargeSegments(GstElement* sink) {
  GObjectClass* type = G_OBJECT_GET_CLASS(sink);
  if (g_object_class_find_property(type, "latency-time") && g_object_class_find_property(type, "buffer-time")) {
    g_object_set(sink, "buffer-time", kBufferUs, "latency-time", kSegmentUs, nullptr);
  }
}

}  // namespace

GstElement* AudioOutput::MakeSink() {
  const std::string factory = ChosenFactory();
  if (!factory.empty()) {
    if (GstElement* sink = gst_element_factory_make(factory.c_str(), nullptr)) {
      UseLargeSegments(sink);
      return sink;
    }
    FallBackToSilent();
  }
  std::call_once(said_silent_, [] { std::fputs("player: no audio output was found; playing silently\n", stderr); });
  GstElement* sink = MakeSilentAudioSink("silent-audio");
  UseLargeSegments(sink);
  return sink;
}

bool AudioOutput::UsesRealOutput() { return !ChosenFactory().empty(); }

std::string AudioOutput::ChosenFactory() {
  std::lock_guard lock(mutex_);
  if (!factory_) factory_ = AudioOutputMayExist() ? ProbeDeviceSinkFactory() : std::string();
  return *factory_;
}

void AudioOutput::FallBackToSilent() {
  std::lock_guard lock(mutex_);
  factory_ = std::string();
}

}  // namespace platform::gst
