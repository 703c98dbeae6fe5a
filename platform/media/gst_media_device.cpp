#include "platform/media/gst_media_device.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/legacy_messages.h"
#include "platform/media/gst_audio_sink.h"
#include "platform/media/gst_media_length.h"

namespace platform::gst {
namespace {

// A broken file must not hang the GUI, but a slow disk must not fail either.
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;
// A state change that failed at once has normally posted its error already.
constexpr GstClockTime kFailureTextTimeout = 500 * GST_MSECOND;
constexpr GstClockTime kSettleTimeout = 3 * GST_SECOND;

// playbin's flags (GstPlayFlags lives inside the plugin): audio and video.
// Video comes into play only for media that has pictures; subtitles, the
// software volume and video filters are left out to keep memory down.
constexpr guint kPlayFlagVideo = 1 << 0;
constexpr guint kPlayFlagAudio = 1 << 1;
constexpr guint kPlayFlagSoftVolume = 1 << 4;

// playbin turns a sink's own volume (a sound server's stream volume) when it
// has one; only a sink without one needs the software volume element.
bool HasOwnVolume(GstElement* sink) {
  return g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "volume") != nullptr;
}

bool ComesFrom(GstMessage* message, GstElement* element) {
  GstObject* source = GST_MESSAGE_SRC(message);
  return source == GST_OBJECT(element) || (source && gst_object_has_as_ancestor(source, GST_OBJECT(element)));
}

}  // namespace

SharedFd::SharedFd(int fd)
    : fd_(new int(fd), [](const int* held) {
        ::close(*held);
        delete held;
      }) {}

GstMediaDevice::GstMediaDevice(AudioOutput& output, const std::string& uri, std::optional<SharedFd> stream)
    : stream_(std::move(stream)) {
  // A stream is read once: were it more than sound, playbin could not read
  // it again.
  if (stream_ || !OpenSound(output, uri)) OpenAnything(output, uri);
  length_ = MediaLength(pipeline_.get(), bus_.get(), uri);
}

bool GstMediaDevice::OpenSound(AudioOutput& output, const std::string& uri) {
  audio_sink_.reset(GST_ELEMENT(gst_object_ref_sink(output.MakeSink())));
  const bool real_output = output.UsesRealOutput();
  const bool sink_volume = real_output && HasOwnVolume(audio_sink_.get());
  sound_streams_ = std::make_unique<SoundStreams>();
  SoundPipeline sound = MakeSoundPipeline(uri, audio_sink_.get(), real_output && !sink_volume, *sound_streams_);
  if (sound.pipeline) {
    pipeline_ = std::move(sound.pipeline);
    sound_volume_ = sink_volume ? audio_sink_.get() : sound.volume;
    sound_convert_ = sound.convert;
    bus_.reset(gst_element_get_bus(pipeline_.get()));
    if (Preroll(true)) return true;
  }
  bus_.reset();
  pipeline_.reset();
  sound_volume_ = nullptr;
  sound_convert_ = nullptr;
  sound_streams_.reset();
  audio_sink_.reset();
  return false;
}

void GstMediaDevice::OpenAnything(AudioOutput& output, const std::string& uri) {
  pipeline_.reset(gst_element_factory_make("playbin", nullptr));
  if (!pipeline_) throw MediaError(LegacyText(LegacyMessage::kUnknownErrorCode));
  gst_object_ref_sink(pipeline_.get());
  audio_sink_.reset(GST_ELEMENT(gst_object_ref_sink(output.MakeSink())));
  // The silent sink has nothing to make louder or softer.
  const bool soft_volume = output.UsesRealOutput() && !HasOwnVolume(audio_sink_.get());
  g_object_set(pipeline_.get(), "uri", uri.c_str(), "audio-sink", audio_sink_.get(), "flags",
               kPlayFlagVideo | kPlayFlagAudio | (soft_volume ? kPlayFlagSoftVolume : 0u), nullptr);
  bus_.reset(gst_element_get_bus(pipeline_.get()));
  Preroll(false);
}

// A sound pipeline that fails for any reason but the audio output or the
// time limit leaves the media to playbin, so that a failure says there what
// it says for any media.
bool GstMediaDevice::Preroll(bool sound_try) {
  const GstStateChangeReturn change = gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
  bool ready = change == GST_STATE_CHANGE_SUCCESS || change == GST_STATE_CHANGE_NO_PREROLL;
  bool streams_known = !sound_try;
  if (ready && streams_known) return true;
  std::optional<std::string> error;
  bool audio_output_failed = false;
  const GstClockTime timeout = change == GST_STATE_CHANGE_FAILURE ? kFailureTextTimeout : kOpenTimeout;
  const bool done = PumpBus(bus_.get(), timeout, [&](GstMessage* message) {
    if (!message) return false;
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ERROR:
        error = PlainErrorText(message);
        audio_output_failed = ComesFrom(message, audio_sink_.get());
        return true;
      case GST_MESSAGE_ASYNC_DONE:
        // By then every stream has been exposed, listed or not.
        ready = true;
        streams_known = true;
        break;
      default:
        if (sound_try && sound_streams_->Known(message)) {
          streams_known = true;
          // Pictures alone would never let the sound sink get ready.
          if (!sound_streams_->OneSoundAlone()) return true;
        }
        break;
    }
    return ready && streams_known;
  });
  if (audio_output_failed) throw AudioOutputError(*error);
  if (sound_try && (error || change == GST_STATE_CHANGE_FAILURE || (done && !sound_streams_->SoundOnly()))) {
    return false;
  }
  if (error) throw MediaError(*error);
  if (!done || change == GST_STATE_CHANGE_FAILURE) throw MediaError(LegacyText(LegacyMessage::kUnknownErrorCode));
  return true;
}

void GstMediaDevice::Play() {
  Drain();
  // At the end there is nothing left to play; the player rewinds first.
  if (at_end_) return;
  if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) playing_ = true;
}

void GstMediaDevice::SetVolume(double level) {
  if (!sound_streams_) {
    g_object_set(pipeline_.get(), "volume", level, nullptr);
  } else if (sound_volume_) {
    g_object_set(sound_volume_, "volume", level, nullptr);
  }
}

void GstMediaDevice::Stop() {
  Drain();
  Position();  // what it was when stopped, should the paused query fail
  playing_ = false;
  PauseAndSettle();
}

void GstMediaDevice::Seek(int ms) {
  Drain();
  const int target = length_ > 0 ? std::clamp(ms, 0, length_) : std::max(ms, 0);
  playing_ = false;
  PauseAndSettle();
  Drain();  // no stale ASYNC_DONE may pass for the seek's
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (!gst_element_seek_simple(pipeline_.get(), GST_FORMAT_TIME, flags, static_cast<gint64>(target) * GST_MSECOND)) {
    return;
  }
  at_end_ = length_ > 0 && target == length_;
  last_position_ = ClampPosition(target);
  WaitForAsyncDone();
}

int GstMediaDevice::Position() {
  Drain();
  if (at_end_) return length_;
  gint64 position = 0;
  if (gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &position) && position >= 0) {
    last_position_ = ClampPosition(ToMilliseconds(position));
  }
  return last_position_;
}

bool GstMediaDevice::IsPlaying() {
  Drain();
  return playing_;
}

int GstMediaDevice::ClampPosition(int ms) const {
  // Before the end is reached the position stays short of the length, so the
  // player's end check (position = length) fires on the real end only, even
  // for streams that run a little past their stated duration.
  if (length_ <= 0) return std::max(ms, 0);
  return std::clamp(ms, 0, length_ - 1);
}

void GstMediaDevice::Drain() {
  while (MessagePtr message{gst_bus_pop(bus_.get())}) Handle(message.get());
}

void GstMediaDevice::Handle(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      at_end_ = true;
      playing_ = false;
      // Paused at once, so that a later flushing seek does not start playback.
      gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
      break;
    case GST_MESSAGE_ERROR: playing_ = false; break;
    default: break;
  }
}

void GstMediaDevice::PauseAndSettle() {
  if (gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_ASYNC) WaitForAsyncDone();
}

void GstMediaDevice::WaitForAsyncDone() {
  PumpBus(bus_.get(), kSettleTimeout, [&](GstMessage* message) {
    if (!message) {
      // A state change may have ended without our seeing its message.
      return gst_element_get_state(pipeline_.get(), nullptr, nullptr, 0) != GST_STATE_CHANGE_ASYNC;
    }
    Handle(message);
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ERROR:
      case GST_MESSAGE_ASYNC_DONE: return true;
      default: return false;
    }
  });
}

std::string GstMediaDevice::Title() {
  if (sound_streams_) return TitleAt(sound_convert_);
  // playbin gathers the tags of the stream it plays while prerolling.
  GstTagList* tags = nullptr;
  g_signal_emit_by_name(pipeline_.get(), "get-audio-tags", 0, &tags);
  if (!tags) return {};
  std::string title;
  gchar* text = nullptr;
  if (gst_tag_list_get_string(tags, GST_TAG_TITLE, &text) && text) title = text;
  g_free(text);
  gst_tag_list_unref(tags);
  return title;
}

MediaDevice::Streams GstMediaDevice::StreamCount() {
  if (sound_streams_) return sound_streams_->Count();
  // playbin has counted the streams it found while prerolling.
  gint audio = 0;
  gint video = 0;
  g_object_get(pipeline_.get(), "n-audio", &audio, "n-video", &video, nullptr);
  return {audio, video};
}

}  // namespace platform::gst
