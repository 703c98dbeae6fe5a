#include "app/desktop_controls.h"

#include <filesystem>

#include "app/main_window.h"
#include "platform/files/files.h"
#include "platform/ui/application.h"

namespace app {

namespace {

constexpr std::int64_t kUsPerMs = 1000;

platform::MprisIdentity Identity() {
  platform::MprisIdentity identity;
  identity.name = "skinplayer";
  identity.identity = "Skin Player";
  identity.desktop_entry = PLAYER_DESKTOP_ID;
  identity.uri_schemes = {"file"};
  identity.mime_types = {"audio/wav",  "audio/x-wav",    "audio/mpeg", "audio/ogg", "audio/x-vorbis+ogg",
                         "audio/opus", "audio/x-opus+ogg", "audio/flac", "audio/x-flac"};
  return identity;
}

}  // namespace

std::string FileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  std::error_code ignored;  // a working folder that has gone leaves the name as it is
  std::filesystem::path full = std::filesystem::absolute(path, ignored);
  if (full.empty()) full = path;
  for (const unsigned char c : full.lexically_normal().string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

DesktopControls::DesktopControls(MainWindow& window, const std::string& bus_address) : window_(window) {
  platform::TApplication& application = window.Application();
  service_ = std::make_unique<platform::MprisService>(
      *this, [&application](std::function<void()> task) { application.Post(std::move(task)); }, Identity(),
      bus_address);
  window.GetTransport().OnChange = [this] { service_->StateChanged(); };
  window.GetSeekTrack().OnSeek = [this](int ms) { service_->Seeked(ms * kUsPerMs); };
}

DesktopControls::~DesktopControls() {
  window_.GetTransport().OnChange = nullptr;
  window_.GetSeekTrack().OnSeek = nullptr;
}

void DesktopControls::Raise() {
  window_.Show();
  window_.BringToFront();
}

void DesktopControls::Quit() { window_.Application().Terminate(); }

void DesktopControls::Play() { window_.GetTransport().Play(); }

void DesktopControls::Pause() { window_.GetTransport().Pause(); }

void DesktopControls::PlayPause() {
  if (window_.GetTransport().State() == playback::TransportState::kPlaying) {
    Pause();
  } else {
    Play();
  }
}

void DesktopControls::Stop() { window_.GetTransport().Stop(); }

void DesktopControls::Seek(std::int64_t offset_us) {
  platform::TMediaPlayer& media = window_.Media();
  if (!media.IsOpen()) return;
  window_.GetSeekTrack().SeekTo(media.Position() + offset_us / kUsPerMs);
}

void DesktopControls::SetPosition(const std::string& track_id, std::int64_t position_us) {
  platform::TMediaPlayer& media = window_.Media();
  // A position for another item, or outside this one, is ignored.
  if (!media.IsOpen() || track_id != TrackId()) return;
  if (position_us < 0 || position_us > media.Length() * kUsPerMs) return;
  window_.GetSeekTrack().SeekTo(position_us / kUsPerMs);
}

std::int64_t DesktopControls::PositionUs() {
  platform::TMediaPlayer& media = window_.Media();
  return media.IsOpen() ? media.Position() * kUsPerMs : 0;
}

// A new number for each item chosen after another one.
std::string DesktopControls::TrackId() {
  const std::string& item = window_.Media().FileName;
  if (item != last_item_) {
    last_item_ = item;
    ++track_number_;
  }
  return "/net/skinplayer/track/" + std::to_string(track_number_);
}

platform::MprisState DesktopControls::State() {
  platform::MprisState state;
  switch (window_.GetTransport().State()) {
    case playback::TransportState::kPlaying:
      state.playback_status = "Playing";
      break;
    case playback::TransportState::kPaused:
      state.playback_status = "Paused";
      break;
    default:
      state.playback_status = "Stopped";
      break;
  }
  platform::TMediaPlayer& media = window_.Media();
  state.has_track = !media.FileName.empty();
  if (!state.has_track) return state;
  state.track_id = TrackId();
  const std::string path = platform::ResolveFileName(media.FileName);
  state.url = FileUri(path);
  if (media.IsOpen()) {
    state.length_us = media.Length() * kUsPerMs;
    state.title = media.Title();
  }
  if (state.title.empty()) state.title = std::filesystem::path(path).stem().string();
  state.can_play = true;
  state.can_pause = true;
  state.can_seek = media.IsOpen() && state.length_us > 0;
  return state;
}

}  // namespace app
