#pragma once
// A pipeline for media that holds one sound stream and nothing else: source,
// parser and decoder feed the audio output straight, without the queues and
// threads a general player puts between them (each a hand-over per buffer).
// Whether the media is such is known once its streams are: until then it is
// only a try, and anything else is left to playbin.
#include <mutex>
#include <optional>
#include <string>

#include "platform/media/gst_support.h"
#include "platform/media/media_device.h"

namespace platform::gst {

// What the pipeline found in the media, told from its streaming threads.
class SoundStreams {
 public:
  // A stream `parser` exposed: the first sound stream is linked to the
  // audio output.
  void Found(GstPad* pad, GstElement* parser);
  // Takes the list of streams from a bus message that holds one; true when
  // it did.
  bool Known(GstMessage* message);
  // The streams known hold one sound stream and nothing else.
  bool OneSoundAlone();
  // And that stream is linked to the audio output.
  bool SoundOnly();
  MediaDevice::Streams Count();

 private:
  struct Kinds {
    int audio = 0;
    int video = 0;
    int other = 0;
  };
  // The parser's list of streams once it came, else the streams exposed.
  Kinds Seen();

  std::mutex mutex_;
  std::optional<Kinds> listed_;
  Kinds pads_;
  bool linked_ = false;
};

struct SoundPipeline {
  PipelinePtr pipeline;
  // The element whose "volume" sets the loudness, or null when none does
  // (both owned by the pipeline).
  GstElement* volume = nullptr;
  // The first element after the decoder: the stream's tags stay on its input.
  GstElement* convert = nullptr;
};

// Builds it for `uri`, to play into `sink`; `soft_volume` puts a volume
// element before the sink. `streams` must outlive the pipeline. Null pipeline
// when an element is missing.
SoundPipeline MakeSoundPipeline(const std::string& uri, GstElement* sink, bool soft_volume, SoundStreams& streams);

// The title among the tags that reached `element`'s input, or "".
std::string TitleAt(GstElement* element);

}  // namespace platform::gst
