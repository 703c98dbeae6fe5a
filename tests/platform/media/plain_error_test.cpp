// GStreamer's failures to open a media, as the person who chose it reads them.
#include <gtest/gtest.h>

#include "platform/media/gst_support.h"

namespace {

// Wraps the domain and code in an error message with no source object or debug text. GStreamer
// must be initialised before the message is made. The message takes its own copy of the error, so
// the error is freed here, while MessagePtr owns the message.
std::string PlainText(GQuark domain, gint code) {
  platform::gst::EnsureInitialized();
  GError* error = g_error_new_literal(domain, code, "GStreamer's own text");
  platform::gst::MessagePtr message(gst_message_new_error(nullptr, error, nullptr));
  g_error_free(error);
  return platform::gst::PlainErrorText(message.get());
}

TEST(PlainErrorTest, KindsOfFailureHavePlainWordsAndOthersKeepTheirText) {
  struct Case {
    GQuark domain;
    gint code;
    const char* text;
  };
  // A code is only unique within its domain, so each row gives both. The last two rows pair a
  // known domain with a code that has no plain wording, and expect the literal text set in
  // PlainText to come back unchanged.
  const Case cases[] = {
      {GST_STREAM_ERROR, GST_STREAM_ERROR_TYPE_NOT_FOUND, "it is not a media file"},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE, "it is not a media file"},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_DEMUX, "it is not a media file"},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND, "no decoder for its format is installed"},
      {GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, "no decoder for its format is installed"},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "its data is damaged"},
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND, "the file does not exist"},
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ, "the file cannot be read"},
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NO_SPACE_LEFT, "GStreamer's own text"},
      {GST_CORE_ERROR, GST_CORE_ERROR_STATE_CHANGE, "GStreamer's own text"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainText(c.domain, c.code), c.text) << c.code;
}

}  // namespace
