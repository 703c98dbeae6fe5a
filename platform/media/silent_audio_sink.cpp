#include "platform/media/silent_audio_sink.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::gst {
namespace {

// The sound the "device" holds is kept as the time it will have sounded
// (monotonic µs); pausing freezes what is left of it, as a card's pause does.
// Standard locks rather than GLib's, so that ThreadSanitizer sees them.
struct SinkState {
  std::mutex lock;
  std::condition_variable changed;
  gint rate = 0;
  gint bytes_per_frame = 0;
  gint64 sounds_until = 0;
  gint64 held_us = 0;  // what was left when paused
  bool paused = false;
  guint interruptions = 0;  // a write in progress returns when this changes
};

struct PlayerSilentSink {
  GstAudioSink parent;
  SinkState* state;
};

struct PlayerSilentSinkClass {
  GstAudioSinkClass parent_class;
};

G_DEFINE_TYPE(PlayerSilentSink, player_silent_sink, GST_TYPE_AUDIO_SINK)

SinkState* Self(GstAudioSink* sink) { return reinterpret_cast<PlayerSilentSink*>(sink)->state; }

gint64 LeftUs(const SinkState* self, gint64 now) {
  return self->paused ? self->held_us : std::max<gint64>(self->sounds_until - now, 0);
}

gboolean Open(GstAudioSink*) { return TRUE; }
gboolean Close(GstAudioSink*) { return TRUE; }
gboolean Unprepare(GstAudioSink*) { return TRUE; }

gboolean Prepare(GstAudioSink* sink, GstAudioRingBufferSpec* format) {
  SinkState* self = Self(sink);
  std::unique_lock lock(self->lock);
  self->rate = GST_AUDIO_INFO_RATE(&format->info);
  self->bytes_per_frame = GST_AUDIO_INFO_BPF(&format->info);
  self->sounds_until = 0;
  self->held_us = 0;
  self->paused = false;
  return self->rate > 0 && self->bytes_per_frame > 0;
}

// Takes a segment once the one before has begun to sound, so that the
// "device" holds at most two, as a card's buffer would.
gint Write(GstAudioSink* sink, gpointer, guint length) {
  SinkState* self = Self(sink);
  std::unique_lock lock(self->lock);
  const gint64 frames = length / static_cast<guint>(self->bytes_per_frame);
  const gint64 duration = frames * G_USEC_PER_SEC / self->rate;
  const guint interruptions = self->interruptions;
  for (;;) {
    const gint64 now = g_get_monotonic_time();
    if (self->interruptions != interruptions) break;
    if (self->paused) {
      self->changed.wait(lock);
      continue;
    }
    if (self->sounds_until - now <= duration) {
      self->sounds_until = std::max(self->sounds_until, now) + duration;
      break;
    }
    self->changed.wait_for(lock, std::chrono::microseconds(self->sounds_until - now - duration));
  }
  return static_cast<gint>(length);
}

guint Delay(GstAudioSink* sink) {
  SinkState* self = Self(sink);
  std::unique_lock lock(self->lock);
  const gint64 frames = self->rate > 0 ? LeftUs(self, g_get_monotonic_time()) * self->rate / G_USEC_PER_SEC : 0;
  return static_cast<guint>(frames);
}

void Pause(GstAudioSink* sink) {
  SinkState* self = Self(sink);
  std::unique_lock lock(self->lock);
  if (!self->paused) self->held_us = LeftUs(self, g_get_monotonic_time());
  self->paused = true;
  ++self->interruptions;
  self->changed.notify_all();
}

void Resume(GstAudioSink* sink) {
  SinkState* self = Self(sink);
  std::unique_lock lock(self->lock);
  if (self->paused) self->sounds_until = g_get_monotonic_time() + self->held_us;
  self->paused = false;
  self->held_us = 0;
  self->changed.notify_all();
}

// Drops what the "device" holds.
void Stop(GstAudioSink* sink) {
  SinkState* self = Self(sink);
  std::unique_lock lock(self->lock);
  self->sounds_until = 0;
  self->held_us = 0;
  self->paused = false;
  ++self->interruptions;
  self->changed.notify_all();
}

void Finalize(GObject* object) {
  auto* self = reinterpret_cast<PlayerSilentSink*>(object);
  delete self->state;
  self->state = nullptr;
  G_OBJECT_CLASS(player_silent_sink_parent_class)->finalize(object);
}

void player_silent_sink_init(PlayerSilentSink* self) { self->state = new SinkState; }

void player_silent_sink_class_init(PlayerSilentSinkClass* type) {
  G_OBJECT_CLASS(type)->finalize = Finalize;
  GstElementClass* element = GST_ELEMENT_CLASS(type);
  // Any interleaved sound, so that nothing before it needs to convert.
  static GstStaticPadTemplate sink_template =
      GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                              GST_STATIC_CAPS("audio/x-raw, format = (string) " GST_AUDIO_FORMATS_ALL
                                              ", layout = (string) interleaved, rate = (int) [ 1, MAX ], "
                                              "channels = (int) [ 1, MAX ]"));
  gst_element_class_add_static_pad_template(element, &sink_template);
  gst_element_class_set_static_metadata(element, "Silent audio sink", "Sink/Audio",
                                        "Plays sound in real time to no device", "Skin Player");
  GstAudioSinkClass* audio = GST_AUDIO_SINK_CLASS(type);
  audio->open = Open;
  audio->prepare = Prepare;
  audio->unprepare = Unprepare;
  audio->close = Close;
  audio->write = Write;
  audio->delay = Delay;
  audio->pause = Pause;
  audio->resume = Resume;
  audio->stop = Stop;
}

}  // namespace

GstElement* MakeSilentAudioSink(const char* name) {
  return GST_ELEMENT(g_object_new(player_silent_sink_get_type(), "name", name, nullptr));
}

}  // namespace platform::gst
