#pragma once
// Small pieces shared by the GStreamer back end: ownership of GStreamer
// objects, start-up of the library, bus waiting and time conversion.
#include <gst/gst.h>

#include <functional>
#include <memory>
#include <string>

namespace platform::gst {

struct ObjectUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
struct MessageUnref {
  void operator()(GstMessage* message) const { gst_message_unref(message); }
};
// A pipeline is shut down (state NULL) before its last reference goes, so its
// threads and any video window end with it.
struct PipelineRelease {
  void operator()(GstElement* pipeline) const {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
};

using ElementPtr = std::unique_ptr<GstElement, ObjectUnref>;
using PipelinePtr = std::unique_ptr<GstElement, PipelineRelease>;
using BusPtr = std::unique_ptr<GstBus, ObjectUnref>;
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;

// Initialises GStreamer unless it runs already; later calls cost little.
// Raises MediaError when the library cannot start.
void EnsureInitialized();

// The text of an error message, or "Unknown error code" when
// the message carries none.
std::string ErrorText(GstMessage* error);

// Why a media could not be opened, in plain words for the person who chose
// it, where GStreamer's error says which kind of failure it was; otherwise
// GStreamer's own text.
std::string PlainErrorText(GstMessage* error);

// Pops bus messages for at most `timeout`, giving each to `handle` until it
// returns true. Between messages `handle` is also called with nullptr every
// few tens of milliseconds, so it can check a condition that shows no message.
// Returns false when the time ran out first. Sleeps on the bus; never spins.
bool PumpBus(GstBus* bus, GstClockTime timeout, const std::function<bool(GstMessage*)>& handle);

// Nanoseconds to milliseconds, rounded to the nearest and kept in int range.
int ToMilliseconds(gint64 nanoseconds);

}  // namespace platform::gst
