/*
 * Keeps at most one open MediaDevice and forwards playback calls to it. Open ends in Take, so both
 * ways in share one step that stores the device and hands it the remembered volume. Device()
 * throws for calls that need open media.
 */
#include "platform/media/media_player.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"
#include "platform/legacy_messages.h"

namespace platform {

MediaDevice& MediaPlayer::Device() {
  if (!device_) throw MediaError(LegacyText(LegacyMessage::kNoDeviceOpen));
  return *device_;
}

void MediaPlayer::Open(const std::string& file_name) {
  // Take would close the old device too, but only after the new one is open; closing here releases
  // it first.
  Close();
  Take(system_.Open(file_name));
}

void MediaPlayer::SetVolume(double level) {
  if (std::isnan(level)) return;
  const double before = volume_;
  volume_ = std::clamp(level, 0.0, 1.0);
  if (device_ && volume_ != before) device_->SetVolume(volume_);
}

// The loudness is the session's, whichever way the media was opened.
void MediaPlayer::Take(std::unique_ptr<MediaDevice> device) {
  Close();
  device_ = std::move(device);
  if (device_ && volume_ != 1.0) device_->SetVolume(volume_);
}

void MediaPlayer::Close() { device_.reset(); }

void MediaPlayer::Play() {
  MediaDevice& device = Device();
  if (auto_rewind_ && device.Position() == device.Length()) device.Seek(0);
  device.Play();
}

void MediaPlayer::Stop() { Device().Stop(); }

void MediaPlayer::Seek(int ms) { Device().Seek(ms); }

int MediaPlayer::Length() { return Device().Length(); }

int MediaPlayer::Position() { return device_ ? device_->Position() : 0; }

bool MediaPlayer::IsPlaying() { return device_ && device_->IsPlaying(); }

}  // namespace platform
