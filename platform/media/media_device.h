#pragma once
// The media system under the media player component: it opens one media file
// at a time and drives it. Positions and lengths are integer milliseconds.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// One open media. Destroying it closes it.
class MediaDevice {
 public:
  virtual ~MediaDevice() = default;
  // Starts playback from the current position and returns at once.
  virtual void Play() = 0;
  // Halts playback; the position stays where it is.
  virtual void Stop() = 0;
  // Moves to `ms` (clamped to 0..length) without starting playback.
  virtual void Seek(int ms) = 0;
  // 0..Length(); exactly Length() once the end has been reached.
  virtual int Position() = 0;
  virtual int Length() = 0;
  virtual bool IsPlaying() = 0;
  // Loudness from 0 (silent) to 1 (as recorded).
  virtual void SetVolume(double /*level*/) {}
  // The title its tags give (UTF-8), or "" when it has none.
  virtual std::string Title() { return {}; }

  // The sound and picture streams it holds, for tools that check a skin's
  // media; a device that cannot tell says none.
  struct Streams {
    int audio = 0;
    int video = 0;
  };
  virtual Streams StreamCount() { return {}; }
};

// What an open gave: the device, or the error it raised.
struct OpenResult {
  std::unique_ptr<MediaDevice> device;
  std::exception_ptr error;
};

class MediaSystem {
 public:
  using OpenDone = std::function<void(OpenResult)>;

  virtual ~MediaSystem() = default;
  // Opens a local file (a name, never a URI); blocks until the
  // media is ready. Raises MediaError with the media system's text.
  virtual std::unique_ptr<MediaDevice> Open(std::string_view file_name) = 0;
  // Opens without holding up the caller where an open may wait long (a slow
  // share, a pipe whose writer has not come): `done` is given the outcome
  // once, on a thread of the system's own, and may not count on anything of
  // the caller's but what it holds still being there. The system ends its
  // threads before it goes: an open still waiting for a pipe's writer then
  // fails. This one opens at once and calls `done` before it returns.
  virtual void OpenInBackground(const std::string& file_name, OpenDone done) {
    OpenResult result;
    try {
      result.device = Open(file_name);
    } catch (...) {
      result.error = std::current_exception();
    }
    done(std::move(result));
  }
};

// The real media system over GStreamer. Relative names are opened from
// `folder` (with its trailing "/"); empty: the working folder at each open.
std::unique_ptr<MediaSystem> CreateGstMediaSystem(std::string folder = {});

// Every pipeline starts streaming threads of its own, and glibc gives each
// new thread an arena of its own (up to eight per core) whose freed pages
// mostly stay with the process: a long session of opens and closes crept up
// by a few megabytes an hour while the live heap stayed the same. One arena
// for the whole process reuses what the last pipeline freed; audio streams
// allocate little, so sharing its lock costs nothing we can see. A setting of
// the whole process: main() makes it, before any thread starts, so that it
// holds for every thread.
void UseOneMallocArena();

}  // namespace platform
