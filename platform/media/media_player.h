#pragma once
// The media player component: the operations the player relies on, over a
// MediaSystem, with the messages of the media control interface.
#include <memory>
#include <string>

#include "platform/media/media_device.h"

namespace platform {

class MediaPlayer {
 public:
  explicit MediaPlayer(MediaSystem& system) : system_(system) {}

  // Closes any open media, then opens `file_name` (handed to the
  // media system unchanged). MediaError on failure.
  void Open(const std::string& file_name);
  // Closes any open media and takes `device`, opened elsewhere, as its own.
  void Take(std::unique_ptr<MediaDevice> device);
  // Does nothing when no media is open.
  void Close();
  // Play, Stop, Seek and Length raise MediaError "No MCI device open"
  // without an open media. Play at the end rewinds first, unless auto-rewind
  // has been turned off.
  void Play();
  void Stop();
  void Seek(int ms);
  int Length();
  // 0 without an open media.
  int Position();
  // False without an open media.
  bool IsPlaying();
  bool IsOpen() const { return device_ != nullptr; }
  // The open media's title from its tags; "" without one or without a media.
  std::string Title() { return device_ ? device_->Title() : std::string(); }

  void SetAutoRewind(bool rewind) { auto_rewind_ = rewind; }
  // Loudness 0..1 (clamped), for the open media and every one opened later.
  void SetVolume(double level);
  double Volume() const { return volume_; }

 private:
  MediaDevice& Device();

  MediaSystem& system_;
  std::unique_ptr<MediaDevice> device_;
  bool auto_rewind_ = true;
  double volume_ = 1.0;
};

}  // namespace platform
