#pragma once
// The audio output of every open media. It is chosen once per run: the device
// that autoaudiosink finds, or, when no real output works (a build machine, a
// server), a silent sink that still keeps real time, so positions, ticks and
// the end of the media behave as they do with sound.
#include <gst/gst.h>

#include <mutex>
#include <optional>
#include <string>

namespace platform::gst {

// Shared by the opens of one media system, which run on threads of their own.
class AudioOutput {
 public:
  // A new sink element (floating reference) for one pipeline.
  GstElement* MakeSink();
  // True while MakeSink gives a real device.
  bool UsesRealOutput();
  // The real device failed when a media was opened: use the silent sink for
  // the rest of the run.
  void FallBackToSilent();

 private:
  std::string ChosenFactory();

  std::mutex mutex_;
  // Chosen at the first open, as it needs GStreamer; "" is the silent sink.
  std::optional<std::string> factory_;
  // Once a run: the listener should know why nothing is heard.
  std::once_flag said_silent_;
};

}  // namespace platform::gst
