#include "platform/media/silent_audio_sink.h"

#include <gst/audio/audio.h>

#include <algorithm>

namespace platform::gst {
namespace {

// The sound the "device" holds is kept as the time it will have sounded
// (monotonic µs); pausing freezes what is left of it, as a card's pause does.
struct PlayerSilentSink {
  GstAudioSink parent;
  GMutex lock;
  GCond changed;
  gint rate;
  gint bytes_per_frame;
  gint64 sounds_until;
  gint64 held_us;  // what was left when paused
  gboolean paused;
  guint interruptions;  // a write in progress returns when this changes
};

struct PlayerSilentSinkClass {
  GstAudioSinkClass parent_class;
};

G_DEFINE_TYPE(PlayerSilentSink, player_silent_sink, GST_TYPE_AUDIO_SINK)

PlayerSilentSink* Self(GstAudioSink* sink) { return reinterpret_cast<PlayerSilentSink*>(sink); }

gint64 LeftUs(const PlayerSilentSink* self, gint64 now) {
  return self->paused ? self->held_us : std::max<gint64>(self->sounds_until - now, 0);
}

gboolean Open(GstAudioSink*) { return TRUE; }
gboolean Close(GstAudioSink*) { return TRUE; }
gboolean Unprepare(GstAudioSink*) { return TRUE; }

gboolean Prepare(GstAudioSink* sink, GstAudioRingBufferSpec* format) {
  PlayerSilentSink* self = Self(sink);
  g_mutex_lock(&self->lock);
  self->rate = GST_AUDIO_INFO_RATE(&format->info);
  self->bytes_per_frame = GST_AUDIO_INFO_BPF(&format->info);
  self->sounds_until = 0;
  self->held_us = 0;
  self->paused = FALSE;
  g_mutex_unlock(&self->lock);
  return self->rate > 0 && self->bytes_per_frame > 0;
}

// Takes a segment once the one before has begun to sound, so that the
// "device" holds at most two, as a card's buffer would.
gint Write(GstAudioSink* sink, gpointer, guint length) {
  PlayerSilentSink* self = Self(sink);
  g_mutex_lock(&self->lock);
  const gint64 frames = length / static_cast<guint>(self->bytes_per_frame);
  const gint64 duration = frames * G_USEC_PER_SEC / self->rate;
  const guint interruptions = self->interruptions;
  for (;;) {
    const gint64 now = g_get_monotonic_time();
    if (self->interruptions != interruptions) break;
    if (self->paused) {
      g_cond_wait(&self->changed, &self->lock);
      continue;
    }
    if (self->sounds_until - now <= duration) {
      self->sounds_until = std::max(self->sounds_until, now) + duration;
      break;
    }
    g_cond_wait_until(&self->changed, &self->lock, now + (self->sounds_until - now - duration));
  }
  g_mutex_unlock(&self->lock);
  return static_cast<gint>(length);
}

guint Delay(GstAudioSink* sink) {
  PlayerSilentSink* self = Self(sink);
  g_mutex_lock(&self->lock);
  const gint64 frames = self->rate > 0 ? LeftUs(self, g_get_monotonic_time()) * self->rate / G_USEC_PER_SEC : 0;
  g_mutex_unlock(&self->lock);
  return static_cast<guint>(frames);
}

void Pause(GstAudioSink* sink) {
  PlayerSilentSink* self = Self(sink);
  g_mutex_lock(&self->lock);
  if (!self->paused) self->held_us = LeftUs(self, g_get_monotonic_time());
  self->paused = TRUE;
  ++self->interruptions;
  g_cond_broadcast(&self->changed);
  g_mutex_unlock(&self->lock);
}

void Resume(GstAudioSink* sink) {
  PlayerSilentSink* self = Self(sink);
  g_mutex_lock(&self->lock);
  if (self->paused) self->sounds_until = g_get_monotonic_time() + self->held_us;
  self->paused = FALSE;
  self->held_us = 0;
  g_cond_broadcast(&self->changed);
  g_mutex_unlock(&self->lock);
}

// Drops what the "device" holds.
void Stop(GstAudioSink* sink) {
  PlayerSilentSink* self = Self(sink);
  g_mutex_lock(&self->lock);
  self->sounds_until = 0;
  self->held_us = 0;
  self->paused = FALSE;
  ++self->interruptions;
  g_cond_broadcast(&self->changed);
  g_mutex_unlock(&self->lock);
}

void Finalize(GObject* object) {
  auto* self = reinterpret_cast<PlayerSilentSink*>(object);
  g_mutex_clear(&self->lock);
  g_cond_clear(&self->changed);
  G_OBJECT_CLASS(player_silent_sink_parent_class)->finalize(object);
}

void player_silent_sink_init(PlayerSilentSink* self) {
  g_mutex_init(&self->lock);
  g_cond_init(&self->changed);
}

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
