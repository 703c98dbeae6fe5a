/*
 * Carries the desktop's media calls to the playback and menu models, and the models' changes back
 * to the desktop. The service calls the MprisPlayer methods, which act on the models; the models
 * notify this object, which passes the news on to the service. State() reads the models afresh at
 * each call, and only the track number and the picture's URL are remembered in between. Until
 * Connect() there is no service, and changes are dropped.
 */
#include "app/desktop_controls.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/cover_art.h"
#include "platform/files/files.h"

namespace app {

namespace {

// The playback model counts in milliseconds, the desktop in microseconds. The 64-bit type keeps
// the products whole: an hour is 3600000000 us, too much for a 32-bit int.
constexpr std::int64_t kUsPerMs = 1000;

platform::MprisIdentity Identity() {
  platform::MprisIdentity identity;
  identity.name = "skinplayer";
  identity.identity = "Skin Player";
  identity.desktop_entry = PLAYER_DESKTOP_ID;
  identity.uri_schemes = {"file"};
  identity.mime_types = {"audio/wav",  "audio/x-wav",      "audio/mpeg", "audio/ogg",   "audio/x-vorbis+ogg",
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
  // Taken as unsigned bytes, so that c >> 4 stays within kHex from 0x80 up. A space becomes "%20",
  // the UTF-8 bytes C3 A9 become "%C3%A9".
  for (const unsigned char c : full.lexically_normal().string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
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

DesktopControls::DesktopControls(platform::EventLoop& application, playback::PlaybackModel& playback,
                                 menu::MenuModel& menu, std::function<void()> raise, const std::string& bus_address,
                                 std::string cache_folder, std::string media_folder)
    : application_(application),
      calls_(application),
      playback_(playback),
      menu_(menu),
      raise_(std::move(raise)),
      bus_address_(bus_address),
      cache_folder_(std::move(cache_folder)),
      media_folder_(std::move(media_folder)) {
  playback_.AddObserver(*this);
  menu_.AddObserver(*this);
}

void DesktopControls::Connect() {
  // A second call keeps the service there is, so WaitUntilReady() can call this whatever came
  // before.
  if (service_) return;
  service_ = std::make_unique<platform::MprisService>(*this, calls_.MakePoster(platform::LoopChannel::Kind::kAnswer),
                                                      Identity(), bus_address_);
}

std::string DesktopControls::WaitUntilReady() {
  Connect();
  return service_->WaitUntilReady();
}

DesktopControls::~DesktopControls() {
  // The models are only referenced, so they must still exist here; left registered, they would
  // notify an object that is gone.
  menu_.RemoveObserver(*this);
  playback_.RemoveObserver(*this);
}

void DesktopControls::PlaybackChanged(const playback::PlaybackSnapshot& now, playback::PlaybackChanges changes) {
  using playback::PlaybackChange;
  // One call may carry both flags, so each is tested. The position is capped as in PositionUs().
  if (changes.Has(PlaybackChange::kSeeked) && service_) {
    service_->Seeked(std::min(now.position, now.length) * kUsPerMs);
  }
  if (changes.Has(PlaybackChange::kSettled)) Refresh();
}

void DesktopControls::Refresh() {
  if (service_) service_->StateChanged();
}

void DesktopControls::Raise() { raise_(); }

bool DesktopControls::ShowsMessage() { return application_.ShowsBox(); }

void DesktopControls::Quit() { application_.Terminate(); }

void DesktopControls::Play() { playback_.Play(); }

void DesktopControls::Pause() { playback_.Pause(); }

void DesktopControls::PlayPause() { playback_.PlayPause(); }

void DesktopControls::Stop() { playback_.Stop(); }

// Not a number is no loudness at all; it is ignored.
void DesktopControls::SetVolume(double volume) {
  if (!std::isnan(volume)) playback_.SetVolume(volume);
}

void DesktopControls::Seek(std::int64_t offset_us) {
  if (!playback_.IsOpen()) return;
  // Cut to whole milliseconds: from 10000 ms an offset of -5000000 us asks for 5000 ms, and 999 us
  // counts as 0. The target is not limited here.
  playback_.SeekTo(playback_.Position() + offset_us / kUsPerMs);
}

void DesktopControls::SetPosition(const std::string& track_id, std::int64_t position_us) {
  // A position for another item, or outside this one, is ignored.
  if (!playback_.IsOpen() || track_id != TrackId()) return;
  // The end itself is allowed: with a length of 180000 ms, 180000000 us passes and one more is
  // dropped.
  if (position_us < 0 || position_us > playback_.Length() * kUsPerMs) return;
  playback_.SeekTo(position_us / kUsPerMs);
}

// Never past the length: the media's clock may run on a little at the end.
std::int64_t DesktopControls::PositionUs() {
  if (!playback_.IsOpen()) return 0;
  return std::min(playback_.Position(), playback_.Length()) * kUsPerMs;
}

// A new number for each item chosen after another one.
std::string DesktopControls::TrackId() {
  const std::string& item = playback_.Item();
  // Noticed by name when asked: A, B and A again, each asked for in turn, get 1, 2 and 3, while
  // the same item chosen twice running keeps its number.
  if (item != last_item_) {
    last_item_ = item;
    ++track_number_;
  }
  return "/net/skinplayer/track/" + std::to_string(track_number_);
}

platform::MprisState DesktopControls::State() {
  platform::MprisState state;
  state.volume = playback_.Volume();
  state.can_go_next = menu_.LeafSlot(1).has_value();
  state.can_go_previous = menu_.LeafSlot(-1).has_value();
  // After a failed open, and while one waits, there is no track and
  // nothing plays, whatever the menu and the transport show.
  state.has_track = playback_.IsOpen();
  // Volume, next and previous are already filled in, so the desktop can still move to another
  // item.
  if (!state.has_track) return state;
  switch (playback_.State()) {
    case playback::PlaybackState::kPlaying: state.playback_status = "Playing"; break;
    case playback::PlaybackState::kPaused: state.playback_status = "Paused"; break;
    default: state.playback_status = "Stopped"; break;
  }
  state.track_id = TrackId();
  const std::string path = platform::ResolveFileName(playback_.Item(), media_folder_);
  state.url = FileUri(path);
  state.length_us = playback_.Length() * kUsPerMs;
  state.title = playback_.Title();
  if (state.title.empty()) state.title = std::filesystem::path(path).stem().string();
  state.can_play = true;
  state.can_pause = true;
  state.can_seek = state.length_us > 0;
  state.art_url = ArtUrl();
  return state;
}

// The picture of the menu item that plays, made once per item chosen; a
// file opened from the desktop has none.
std::string DesktopControls::ArtUrl() {
  const menu::MenuNode* item = menu_.Chosen();
  // OpenFile() goes past the menu, whose chosen item may then be an earlier one; comparing the
  // media names keeps that item's picture off the opened file.
  if (!item || item->media != playback_.Item()) return "";
  // An empty URL is kept too, so a failed write is not tried again for the same item.
  if (item != art_item_) {
    art_item_ = item;
    const auto& picture = item->Picture(menu::ItemLook::kNormal);
    art_url_ = picture ? CoverArtUrl(*picture, cache_folder_) : "";
  }
  return art_url_;
}

}  // namespace app
