#include <malloc.h>
#include <sys/stat.h>

#include "platform/files/files.h"
#include "platform/media/gst_audio_sink.h"
#include "platform/media/gst_media_device.h"
#include "platform/media/gst_support.h"
#include "platform/media/media_device.h"
#include "platform/errors.h"

namespace platform {
namespace {

// The absolute operating-system path of a file name. The name is
// always a local file: "http://x" is the folder "http:" and so on.
std::string AbsolutePath(std::string_view file_name) {
  std::string path = ResolveFileName(file_name);
  if (!path.empty() && path.front() == '/') return path;
  std::unique_ptr<gchar, decltype(&g_free)> current(g_get_current_dir(), g_free);
  std::unique_ptr<gchar, decltype(&g_free)> joined(g_build_filename(current.get(), path.c_str(), nullptr), g_free);
  return joined.get();
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FileUri(const std::string& path) {
  std::unique_ptr<gchar, decltype(&g_free)> uri(gst_filename_to_uri(path.c_str(), nullptr), g_free);
  if (!uri) throw EMediaError("Unknown error code");
  return uri.get();
}

bool IsEmptyFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && info.st_size == 0;
}

class GstMediaSystem : public MediaSystem {
 public:
  std::unique_ptr<MediaDevice> Open(std::string_view file_name) override {
    gst::EnsureInitialized();
    const std::string path = AbsolutePath(file_name);
    // Checked here: a pipeline for a missing file would only say it later,
    // and less clearly.
    if (!IsRegularFile(path)) throw EMediaError("the file does not exist");
    if (IsEmptyFile(path)) throw EMediaError("the file is empty");
    const std::string uri = FileUri(path);
    try {
      return std::make_unique<gst::GstMediaDevice>(uri);
    } catch (const gst::EAudioOutputError&) {
      if (!gst::UsesRealAudioOutput()) throw;
      gst::FallBackToSilentAudio();
      return std::make_unique<gst::GstMediaDevice>(uri);
    }
  }
};

}  // namespace

std::unique_ptr<MediaSystem> CreateGstMediaSystem() {
  // Every pipeline starts streaming threads of its own, and glibc gives each
  // new thread an arena of its own (up to eight per core) whose freed pages
  // mostly stay with the process: a long session of opens and closes crept
  // up by a few megabytes an hour while the live heap stayed the same. One
  // arena for the whole process reuses what the last pipeline freed; audio
  // streams allocate little, so sharing its lock costs nothing we can see.
  // It is set here, before the program starts threads of its own, so that it
  // holds for every thread.
  mallopt(M_ARENA_MAX, 1);
  return std::make_unique<GstMediaSystem>();
}

}  // namespace platform
