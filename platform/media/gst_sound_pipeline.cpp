/*
 * Builds a pipeline whose back half, converter to sink, is linked at once, while its front half,
 * source to parser, joins it only when the parser exposes an audio pad. MakeSoundPipeline hands
 * the SoundStreams to the parser's pad-added signal; Found then counts the pad by kind and links
 * the first audio one, through a decoder unless it is raw already. Known takes a stream list from
 * the bus instead, and that list outranks the pad counts. Found runs on streaming threads while
 * another thread may ask, so counts, list and link flag share one mutex.
 */
#include "platform/media/gst_sound_pipeline.h"

#include <string_view>

namespace platform::gst {
namespace {

// The pad-added side is given only the bin, so it finds the converter again by this name.
constexpr const char* kConvertName = "sound-convert";

struct CapsUnref {
  void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

struct FactoryListFree {
  void operator()(GList* list) const { gst_plugin_feature_list_free(list); }
};
using FactoryList = std::unique_ptr<GList, FactoryListFree>;

// A pad that has not negotiated yet has no current caps; what it could produce is taken instead.
CapsPtr CapsOf(GstPad* pad) {
  CapsPtr caps(gst_pad_get_current_caps(pad));
  if (!caps) caps.reset(gst_pad_query_caps(pad, nullptr));
  return caps;
}

// Looks at the first structure only. Empty or ANY caps have none to read and give "", which Found
// counts as other.
std::string_view MediaType(GstCaps* caps) {
  if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps)) return {};
  return gst_structure_get_name(gst_caps_get_structure(caps, 0));
}

bool LinkPads(GstPad* from, GstElement* to) {
  GstPad* sink = gst_element_get_static_pad(to, "sink");
  const bool linked = sink && gst_pad_link(from, sink) == GST_PAD_LINK_OK;
  if (sink) gst_object_unref(sink);
  return linked;
}

// Tries the audio decoders that take `caps`, best first, as decodebin would:
// the first that links and starts is kept.
bool LinkThroughDecoder(GstPad* pad, GstCaps* caps, GstBin* bin, GstElement* convert) {
  FactoryList all(gst_element_factory_list_get_elements(
      GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL));
  FactoryList fitting(gst_element_factory_list_filter(all.get(), caps, GST_PAD_SINK, FALSE));
  // Sorting may change the head of the list, so the old pointer is released first and the new head
  // owned instead.
  fitting.reset(g_list_sort(fitting.release(), gst_plugin_feature_rank_compare_func));
  for (GList* item = fitting.get(); item; item = item->next) {
    GstElement* decoder = gst_element_factory_create(GST_ELEMENT_FACTORY(item->data), nullptr);
    if (!decoder) continue;
    gst_bin_add(bin, decoder);
    // The order matters: the decoder has its way out and is started before the pad is linked, so
    // the first data finds it ready.
    if (gst_element_link(decoder, convert) && gst_element_sync_state_with_parent(decoder) && LinkPads(pad, decoder)) {
      return true;
    }
    // An element must be in the NULL state before its last reference goes; the bin drops that
    // reference on removal, and undoes the links too.
    gst_element_set_state(decoder, GST_STATE_NULL);
    gst_bin_remove(bin, decoder);
  }
  return false;
}

bool LinkSound(GstPad* pad, GstCaps* caps, GstBin* bin) {
  ElementPtr convert(gst_bin_get_by_name(bin, kConvertName));
  if (!convert) return false;
  if (MediaType(caps) == "audio/x-raw") return LinkPads(pad, convert.get());
  return LinkThroughDecoder(pad, caps, bin, convert.get());
}

void OnPadAdded(GstElement* parser, GstPad* pad, gpointer streams) {
  static_cast<SoundStreams*>(streams)->Found(pad, parser);
}

// Some parsers send their bitrate with every few frames as tags; the sink
// would post each on the bus. The tags the player reads stay on the
// converter's input.
GstPadProbeReturn DropTags(GstPad*, GstPadProbeInfo* info, gpointer) {
  return GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_TAG ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

void KeepTagsFrom(GstElement* sink) {
  if (GstPad* input = gst_element_get_static_pad(sink, "sink")) {
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, DropTags, nullptr, nullptr);
    gst_object_unref(input);
  }
}

// The bin owns what is added; the pointer returned is borrowed, and null when the factory is
// missing.
GstElement* Add(GstElement* bin, const char* factory, const char* name = nullptr) {
  GstElement* element = gst_element_factory_make(factory, name);
  if (element) gst_bin_add(GST_BIN(bin), element);
  return element;
}

}  // namespace

void SoundStreams::Found(GstPad* pad, GstElement* parser) {
  CapsPtr caps = CapsOf(pad);
  const std::string_view type = MediaType(caps.get());
  {
    std::lock_guard lock(mutex_);
    if (!type.starts_with("audio/")) {
      // Still images count as video, so a file that exposes one beside its sound is not sound
      // alone.
      ++(type.starts_with("video/") || type.starts_with("image/") ? pads_.video : pads_.other);
      return;
    }
    // The old count decides: the first audio pad sees 0 and goes on to be linked, a second sees 1
    // and is only counted.
    if (pads_.audio++ > 0) return;
  }
  // The lock is not held while linking, which calls into GStreamer and may start a decoder; it is
  // taken again just to store the outcome.
  ElementPtr bin(GST_ELEMENT(gst_element_get_parent(parser)));
  const bool linked = bin && LinkSound(pad, caps.get(), GST_BIN(bin.get()));
  std::lock_guard lock(mutex_);
  linked_ = linked;
}

bool SoundStreams::Known(GstMessage* message) {
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_COLLECTION) return false;
  GstStreamCollection* collection = nullptr;
  gst_message_parse_stream_collection(message, &collection);
  if (!collection) return false;
  int audio = 0;
  int video = 0;
  int other = 0;
  for (guint i = 0; i < gst_stream_collection_get_size(collection); ++i) {
    const GstStreamType type = gst_stream_get_stream_type(gst_stream_collection_get_stream(collection, i));
    if (type & GST_STREAM_TYPE_VIDEO) {
      ++video;
    } else if (type & GST_STREAM_TYPE_AUDIO) {
      ++audio;
    } else {
      ++other;
    }
  }
  // The collection came with a reference of its own, the streams read from it did not. A later
  // list replaces an earlier one.
  gst_object_unref(collection);
  std::lock_guard lock(mutex_);
  listed_ = Kinds{audio, video, other};
  return true;
}

SoundStreams::Kinds SoundStreams::Seen() {
  std::lock_guard lock(mutex_);
  return listed_.value_or(pads_);
}

bool SoundStreams::OneSoundAlone() {
  const Kinds found = Seen();
  return found.audio == 1 && found.video == 0 && found.other == 0;
}

bool SoundStreams::SoundOnly() {
  // Asked before the lock is taken: OneSoundAlone locks the same mutex, which is not recursive, so
  // calling it under the lock would deadlock.
  const bool alone = OneSoundAlone();
  std::lock_guard lock(mutex_);
  return alone && linked_;
}

MediaDevice::Streams SoundStreams::Count() {
  const Kinds found = Seen();
  return {found.audio, found.video};
}

SoundPipeline MakeSoundPipeline(const std::string& uri, GstElement* sink, bool soft_volume, SoundStreams& streams) {
  SoundPipeline sound;
  GstElement* pipeline = gst_pipeline_new(nullptr);
  if (!pipeline) return sound;
  sound.pipeline.reset(GST_ELEMENT(gst_object_ref_sink(pipeline)));
  GstElement* source = gst_element_make_from_uri(GST_URI_SRC, uri.c_str(), nullptr, nullptr);
  if (source) gst_bin_add(GST_BIN(pipeline), source);
  GstElement* parser = Add(pipeline, "parsebin");
  sound.convert = Add(pipeline, "audioconvert", kConvertName);
  GstElement* resample = Add(pipeline, "audioresample");
  sound.volume = soft_volume ? Add(pipeline, "volume") : nullptr;
  gst_bin_add(GST_BIN(pipeline), sink);
  // Without a volume element the sink takes its place and the next argument, null, ends the list
  // early: converter, resampler, sink. With one, the sink follows it.
  const bool linked = source && parser && sound.convert && resample && (sound.volume || !soft_volume) &&
                      gst_element_link(source, parser) &&
                      gst_element_link_many(sound.convert, resample, sound.volume ? sound.volume : sink,
                                            sound.volume ? sink : nullptr, nullptr);
  // Dropping `sound` here releases the pipeline and the elements added to it.
  if (!linked) return {};
  KeepTagsFrom(sink);
  g_signal_connect(parser, "pad-added", G_CALLBACK(OnPadAdded), &streams);
  return sound;
}

std::string TitleAt(GstElement* element) {
  GstPad* input = gst_element_get_static_pad(element, "sink");
  if (!input) return {};
  std::string title;
  gst_pad_sticky_events_foreach(
      input,
      [](GstPad*, GstEvent** event, gpointer found) -> gboolean {
        auto& into = *static_cast<std::string*>(found);
        if (GST_EVENT_TYPE(*event) != GST_EVENT_TAG) return TRUE;
        GstTagList* tags = nullptr;
        gst_event_parse_tag(*event, &tags);
        gchar* text = nullptr;
        if (tags && gst_tag_list_get_string(tags, GST_TAG_TITLE, &text) && text) into = text;
        g_free(text);
        // TRUE keeps the walk going, so an empty title is passed over and the first one with text
        // ends it.
        return into.empty();
      },
      &title);
  gst_object_unref(input);
  return title;
}

}  // namespace platform::gst
