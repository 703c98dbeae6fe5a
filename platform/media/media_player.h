#pragma once
// The media player component: the operations the player relies on, over a
// MediaSystem, with the messages of the media control interface.
#include <memory>
#include <string>

#include "platform/media/media_device.h"

namespace platform {

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpOpen };

class TMediaPlayer {
 public:
  explicit TMediaPlayer(MediaSystem& system) : system_(system) {}

  std::string FileName;  // handed to the media system unchanged
  bool AutoRewind = true;

  // Closes any open media, then opens FileName. EMCIDeviceError on failure.
  void Open();
  // Does nothing when no media is open.
  void Close();
  // Play, Stop, Seek and Length raise EMCIDeviceError "No MCI device open"
  // without an open media. Play at the end rewinds first when AutoRewind.
  void Play();
  void Stop();
  void Seek(int ms);
  int Length();
  // 0 without an open media.
  int Position();
  TMPModes Mode();
  // The open media's title from its tags; "" without one or without a media.
  std::string Title() { return device_ ? device_->Title() : std::string(); }
  bool IsOpen() const { return device_ != nullptr; }

 private:
  MediaDevice& Device();

  MediaSystem& system_;
  std::unique_ptr<MediaDevice> device_;
};

}  // namespace platform
