#pragma once
// An audio output with no device behind it: it takes the sound in segments
// as a sound card does and lets each one last as long as it would sound, so
// playback keeps real time, and the pipeline wakes once a segment rather
// than once a buffer as a synchronised fake sink would.
#include <gst/gst.h>

namespace platform::gst {

// A new silent sink (floating reference) named `name`.
GstElement* MakeSilentAudioSink(const char* name);

}  // namespace platform::gst
