#pragma once
// One open media over a pipeline of its own: the lean sound pipeline for a
// file that holds sound only, playbin for anything else. Every call first
// takes the messages that are waiting on the pipeline's bus (end of stream,
// errors), so the state it answers with is current without a main loop or a
// thread of ours.
#include <memory>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/media/gst_audio_sink.h"
#include "platform/media/gst_sound_pipeline.h"
#include "platform/media/gst_support.h"
#include "platform/media/media_device.h"

namespace platform::gst {

// Opening failed in the audio output rather than in the media.
class AudioOutputError : public MediaError {
 public:
  using MediaError::MediaError;
};

// A file descriptor closed with the last holder.
class SharedFd {
 public:
  explicit SharedFd(int fd);
  int Get() const { return *fd_; }

 private:
  std::shared_ptr<const int> fd_;
};

class GstMediaDevice : public MediaDevice {
 public:
  // Opens `uri` (a file URI, or fd://N for `stream`, a stream already open,
  // which it holds until it goes) and waits until it is ready to play and
  // its length is known. Raises MediaError with GStreamer's text, or
  // AudioOutputError when the audio sink was what failed. Its sound goes to
  // `output`, which is needed only while it opens.
  GstMediaDevice(AudioOutput& output, const std::string& uri, std::optional<SharedFd> stream = std::nullopt);

  void Play() override;
  void Stop() override;
  void Seek(int ms) override;
  int Position() override;
  int Length() override { return length_; }
  bool IsPlaying() override;
  void SetVolume(double level) override;
  std::string Title() override;
  Streams StreamCount() override;

 private:
  // True when the media is sound only and now plays through the sound
  // pipeline; false leaves nothing built.
  bool OpenSound(AudioOutput& output, const std::string& uri);
  void OpenAnything(AudioOutput& output, const std::string& uri);
  // Until the media is ready to play. With `sound_try`, also until its
  // streams are known, and false when the sound pipeline cannot play it.
  bool Preroll(bool sound_try);
  void Drain();
  // Takes one message off the bus: notes the end of the stream and errors.
  void Handle(GstMessage* message);
  void PauseAndSettle();
  // Waits until the state change or flushing seek under way has ended (its
  // ASYNC_DONE, or the state no longer pending), an error, or the time limit.
  void WaitForAsyncDone();
  int ClampPosition(int ms) const;

  // Before the pipeline: closed only once the pipeline has stopped reading.
  std::optional<SharedFd> stream_;
  // The sound pipeline's findings, told from its threads: they outlive it.
  std::unique_ptr<SoundStreams> sound_streams_;
  PipelinePtr pipeline_;
  ElementPtr audio_sink_;
  // Of the sound pipeline (owned by it): what sets the loudness, if anything,
  // and where the stream's tags arrive.
  GstElement* sound_volume_ = nullptr;
  GstElement* sound_convert_ = nullptr;
  BusPtr bus_;
  int length_ = 0;
  int last_position_ = 0;
  bool playing_ = false;
  // The end of the stream was reached (or sought to) and nothing moved since.
  bool at_end_ = false;
};

}  // namespace platform::gst
