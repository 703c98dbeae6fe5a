#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/legacy_messages.h"
#include "platform/media/gst_audio_sink.h"
#include "platform/media/gst_media_device.h"
#include "platform/media/gst_support.h"
#include "platform/media/media_device.h"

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

struct FileKind {
  bool exists = false;  // as something a media can be read from
  bool empty = false;
  bool pipe = false;
};

// A regular file, or a named pipe whose writer streams the media.
FileKind KindOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  if (S_ISFIFO(info.st_mode)) return {.exists = true, .pipe = true};
  if (!S_ISREG(info.st_mode)) return {};
  return {.exists = true, .empty = info.st_size == 0};
}

// A named pipe is opened here, once, and read through its descriptor: the
// file source opens a file again when it finds it cannot seek, and a pipe
// whose writer has gone would then never open, its data lost. Waits until
// a writer comes.
gst::SharedFd OpenPipe(const std::string& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw MediaError("the file cannot be read");
  return gst::SharedFd(fd);
}

std::string FileUri(const std::string& path) {
  std::unique_ptr<gchar, decltype(&g_free)> uri(gst_filename_to_uri(path.c_str(), nullptr), g_free);
  if (!uri) throw MediaError(LegacyText(LegacyMessage::kUnknownErrorCode));
  return uri.get();
}

// Touches nothing of the system's, so that an open left waiting on another
// thread may outlive it.
std::unique_ptr<MediaDevice> OpenFile(std::string_view file_name) {
  gst::EnsureInitialized();
  const std::string path = AbsolutePath(file_name);
  // Checked here: a pipeline for a missing file would only say it later,
  // and less clearly.
  const FileKind kind = KindOf(path);
  if (!kind.exists) throw MediaError("the file does not exist");
  if (kind.empty) throw MediaError("the file is empty");
  std::optional<gst::SharedFd> stream;
  if (kind.pipe) stream = OpenPipe(path);
  const std::string uri = stream ? "fd://" + std::to_string(stream->Get()) : FileUri(path);
  try {
    return std::make_unique<gst::GstMediaDevice>(uri, stream);
  } catch (const gst::AudioOutputError&) {
    if (!gst::UsesRealAudioOutput()) throw;
    gst::FallBackToSilentAudio();
    return std::make_unique<gst::GstMediaDevice>(uri, stream);
  }
}

OpenResult TryOpen(std::string_view file_name) {
  OpenResult result;
  try {
    result.device = OpenFile(file_name);
  } catch (...) {
    result.error = std::current_exception();
  }
  return result;
}

class GstMediaSystem : public MediaSystem {
 public:
  std::unique_ptr<MediaDevice> Open(std::string_view file_name) override { return OpenFile(file_name); }

  // A thread per open, left to itself: an open blocked in the kernel (a
  // pipe with no writer, a share that does not answer) cannot be called
  // off, so nobody waits for it, and it ends with the process if not before.
  // Opens come one per choice of a person, so the threads stay few.
  void OpenInBackground(const std::string& file_name, OpenDone done) override {
    try {
      std::thread([file_name, done]() mutable { done(TryOpen(file_name)); }).detach();
    } catch (const std::system_error&) {
      done(TryOpen(file_name));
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
