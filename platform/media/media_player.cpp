#include "platform/media/media_player.h"

#include "platform/errors.h"

namespace platform {

MediaDevice& TMediaPlayer::Device() {
  if (!device_) throw EMediaError("No MCI device open");
  return *device_;
}

void TMediaPlayer::Open(const std::string& file_name) {
  Close();
  device_ = system_.Open(file_name);
}

void TMediaPlayer::Take(std::unique_ptr<MediaDevice> device) {
  Close();
  device_ = std::move(device);
}

void TMediaPlayer::Close() { device_.reset(); }

void TMediaPlayer::Play() {
  MediaDevice& device = Device();
  if (auto_rewind_ && device.Position() == device.Length()) device.Seek(0);
  device.Play();
}

void TMediaPlayer::Stop() { Device().Stop(); }

void TMediaPlayer::Seek(int ms) { Device().Seek(ms); }

int TMediaPlayer::Length() { return Device().Length(); }

int TMediaPlayer::Position() { return device_ ? device_->Position() : 0; }

bool TMediaPlayer::IsPlaying() { return device_ && device_->IsPlaying(); }

}  // namespace platform
