#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/legacy_messages.h"
#include "platform/media/gst_audio_sink.h"
#include "platform/media/gst_media_device.h"
#include "platform/media/gst_support.h"
#include "platform/media/media_device.h"

namespace platform {
namespace {

// The absolute operating-system path of a file name, a relative one taken
// from `folder` (empty: the working folder). The name is always a local
// file: "http://x" is the folder "http:" and so on.
std::string AbsolutePath(std::string_view file_name, std::string_view folder) {
  std::string path = ResolveFileName(file_name, folder);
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
// a writer has written, or has come and gone, or until `stop` can be read:
// the system is going, and the open fails.
gst::SharedFd OpenPipe(const std::string& path, int stop) {
  int fd = -1;
  // Without O_NONBLOCK the open itself would wait for the writer, and
  // nothing could call it off.
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw MediaError("the file cannot be read");
  gst::SharedFd stream(fd);
  pollfd waits[] = {{.fd = fd, .events = POLLIN, .revents = 0}, {.fd = stop, .events = POLLIN, .revents = 0}};
  while (::poll(waits, 2, -1) < 0) {
    if (errno != EINTR) throw MediaError("the file cannot be read");
  }
  if (waits[1].revents != 0) throw MediaError("the file cannot be read");
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return stream;
}

std::string FileUri(const std::string& path) {
  std::unique_ptr<gchar, decltype(&g_free)> uri(gst_filename_to_uri(path.c_str(), nullptr), g_free);
  if (!uri) throw MediaError(LegacyText(LegacyMessage::kUnknownErrorCode));
  return uri.get();
}

// What an open needs of its system.
struct OpenContext {
  gst::AudioOutput& output;
  int stop;                 // readable once the system is going
  std::string_view folder;  // the system's, which outlives every open
};

std::unique_ptr<MediaDevice> OpenFile(const OpenContext& context, std::string_view file_name) {
  gst::EnsureInitialized();
  const std::string path = AbsolutePath(file_name, context.folder);
  // Checked here: a pipeline for a missing file would only say it later,
  // and less clearly.
  const FileKind kind = KindOf(path);
  if (!kind.exists) throw MediaError("the file does not exist");
  if (kind.empty) throw MediaError("the file is empty");
  std::optional<gst::SharedFd> stream;
  if (kind.pipe) stream = OpenPipe(path, context.stop);
  const std::string uri = stream ? "fd://" + std::to_string(stream->Get()) : FileUri(path);
  try {
    return std::make_unique<gst::GstMediaDevice>(context.output, uri, stream);
  } catch (const gst::AudioOutputError&) {
    if (!context.output.UsesRealOutput()) throw;
    context.output.FallBackToSilent();
    return std::make_unique<gst::GstMediaDevice>(context.output, uri, stream);
  }
}

OpenResult TryOpen(const OpenContext& context, std::string_view file_name) {
  OpenResult result;
  try {
    result.device = OpenFile(context, file_name);
  } catch (...) {
    result.error = std::current_exception();
  }
  return result;
}

class GstMediaSystem : public MediaSystem {
 public:
  explicit GstMediaSystem(std::string folder) : folder_(std::move(folder)), stop_(::eventfd(0, EFD_CLOEXEC)) {
    if (stop_ < 0) throw MediaError("Unknown error code");
  }
  // Calls off the opens that wait for a pipe's writer and waits for the rest.
  ~GstMediaSystem() override {
    const std::uint64_t one = 1;
    while (::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    for (Worker& worker : workers_) worker.thread.join();
    ::close(stop_);
  }
  GstMediaSystem(const GstMediaSystem&) = delete;
  GstMediaSystem& operator=(const GstMediaSystem&) = delete;

  std::unique_ptr<MediaDevice> Open(std::string_view file_name) override { return OpenFile(Context(), file_name); }

  // A thread per open: an open that waits (a pipe with no writer) must not
  // hold up the next one. Opens come one per choice of a person, so the
  // threads stay few, and each is joined at the next open after it ended.
  void OpenInBackground(const std::string& file_name, OpenDone done) override {
    JoinEnded();
    Worker& worker = workers_.emplace_back();
    try {
      worker.thread = std::thread([context = Context(), file_name, done, &ended = worker.ended] {
        done(TryOpen(context, file_name));
        ended = true;
      });
    } catch (const std::system_error&) {
      workers_.pop_back();
      done(TryOpen(Context(), file_name));
    }
  }

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> ended = false;
  };

  OpenContext Context() { return {output_, stop_, folder_}; }
  void JoinEnded() {
    workers_.remove_if([](Worker& worker) {
      if (!worker.ended) return false;
      worker.thread.join();
      return true;
    });
  }

  const std::string folder_;
  gst::AudioOutput output_;
  int stop_;                   // an eventfd, written once when the system goes
  std::list<Worker> workers_;  // GUI thread; a list, as each thread holds its flag
};

}  // namespace

std::unique_ptr<MediaSystem> CreateGstMediaSystem(std::string folder) {
  return std::make_unique<GstMediaSystem>(std::move(folder));
}

void UseOneMallocArena() { mallopt(M_ARENA_MAX, 1); }

}  // namespace platform
