#include "platform/media/media_player.h"

#include "platform/errors.h"

namespace platform {

MediaDevice& TMediaPlayer::Device() {
  if (!device_) throw EMCIDeviceError("No MCI device open");
  return *device_;
}

void TMediaPlayer::Open() {
  Close();
  device_ = system_.Open(FileName);
}

void TMediaPlayer::Close() { device_.reset(); }

void TMediaPlayer::Play() {
  MediaDevice& device = Device();
  if (AutoRewind && device.Position() == device.Length()) device.Seek(0);
  device.Play();
}

void TMediaPlayer::Stop() { Device().Stop(); }

void TMediaPlayer::Seek(int ms) { Device().Seek(ms); }

int TMediaPlayer::Length() { return Device().Length(); }

int TMediaPlayer::Position() { return device_ ? device_->Position() : 0; }

TMPModes TMediaPlayer::Mode() {
  if (!device_) return TMPModes::mpNotReady;
  return device_->IsPlaying() ? TMPModes::mpPlaying : TMPModes::mpStopped;
}

}  // namespace platform
