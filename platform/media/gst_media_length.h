#pragma once
// The length of a media that has just prerolled.
#include <gst/gst.h>

#include <string>

namespace platform::gst {

// Milliseconds, or 0 when nothing can tell. Some streams (MP3 without a
// header that states the length) know their duration only a moment after
// prerolling; for those the MP3 headers or bitrate of `uri` are read, and
// only then is the pipeline asked again briefly before a separate discovery
// of `uri`. Leaves every bus message but DURATION_CHANGED in place.
int MediaLength(GstElement* pipeline, GstBus* bus, const std::string& uri);

}  // namespace platform::gst
