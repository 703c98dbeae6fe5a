#pragma once
// The media system under the media player component: it opens one media file
// at a time and drives it. Positions and lengths are integer milliseconds.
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

class MediaSystem {
 public:
  virtual ~MediaSystem() = default;
  // Opens a local file (a name, never a URI); blocks until the
  // media is ready. Raises EMediaError with the media system's text.
  virtual std::unique_ptr<MediaDevice> Open(std::string_view file_name) = 0;
};

// The real media system over GStreamer.
std::unique_ptr<MediaSystem> CreateGstMediaSystem();

}  // namespace platform
