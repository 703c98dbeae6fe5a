#pragma once
// The audio output of every open media. It is chosen once per run: the device
// that autoaudiosink finds, or, when no real output works (a build machine, a
// server), a silent sink that still keeps real time, so positions, ticks and
// the end of the media behave as they do with sound.
#include <gst/gst.h>

namespace platform::gst {

// A new sink element (floating reference) for one pipeline.
GstElement* MakeAudioSink();

// True while MakeAudioSink gives a real device.
bool UsesRealAudioOutput();

// The real device failed when a media was opened: use the silent sink for the
// rest of the run.
void FallBackToSilentAudio();

}  // namespace platform::gst
