#include "playback/seek_track.h"

#include <cmath>
#include <limits>

#include "platform/text/convert.h"
#include "platform/ui/event_loop.h"
#include "skin/skin_layout.h"

namespace playback {

namespace {

int TruncToInt(double value) {
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  if (!(value >= kMin)) return std::numeric_limits<int>::min();  // also NaN
  if (value > kMax) return std::numeric_limits<int>::max();
  return static_cast<int>(value);  // toward zero
}

}  // namespace

SeekTrack::SeekTrack(platform::Window& window, platform::ImageView& track, platform::ImageView& thumb,
                     PlaybackModel& model)
    : window_(window), track_(track), thumb_(thumb), model_(model) {
  model_.AddObserver(*this);
}

SeekTrack::~SeekTrack() { model_.RemoveObserver(*this); }

void SeekTrack::Reset() {
  dragging_ = false;
  thumb_.SetVisible(false);
  thumb_.SetLeft(track_.Left());
  thumb_.SetTop(skin::ThumbTop(track_.Top(), track_.Height(), thumb_.Height()));
}

void SeekTrack::PlaybackChanged(const PlaybackSnapshot& now, PlaybackChanges changes) {
  if (changes.Has(PlaybackChange::kChosen)) thumb_.SetVisible(true);
  if (changes.Has(PlaybackChange::kOpened)) {
    thumb_.SetVisible(true);
    Scale(now.length);
  }
  if (changes.Has(PlaybackChange::kPosition)) PlaceThumb(now.position);
  if (changes.Has(PlaybackChange::kFailed) || changes.Has(PlaybackChange::kOpenWaits)) {
    Scale(0);
    Reset();
  }
}

void SeekTrack::Scale(int length) {
  pixels_per_ms_ = length > 0 ? static_cast<double>(track_.Width() - thumb_.Width()) / length : 0.0;
}

void SeekTrack::PlaceThumb(int position) {
  // Summed in floating point: a far position must not overflow the sum.
  thumb_.SetLeft(TruncToInt(std::trunc(position * pixels_per_ms_) + track_.Left()));
}

std::optional<int> SeekTrack::ThumbPosition() const {
  if (pixels_per_ms_ == 0) return std::nullopt;
  const double ms = (thumb_.Left() - track_.Left()) / pixels_per_ms_;
  return TruncToInt(static_cast<double>(platform::RoundHalfEven(ms)));
}

void SeekTrack::PressTrack(int x) {
  if (!thumb_.Visible()) return;
  const int target = LeftEnd() + x - thumb_.Width() / 2;
  if (LeftEnd() <= target && target <= RightEnd()) {
    thumb_.SetLeft(target);
  } else {
    if (target < LeftEnd()) thumb_.SetLeft(LeftEnd());
    if (target > RightEnd()) thumb_.SetLeft(RightEnd());
  }
  model_.SeekHoldingTicks(ThumbPosition());
}

// The pointer's screen position is taken from the event itself: the window
// system's global pointer state can lag behind the events (seen on X11),
// and warping to a stale X would pull the pointer back.
void SeekTrack::PressThumb(platform::MouseButton button, int x, int y) {
  dragging_ = true;
  follows_pointer_ = button == platform::MouseButton::kLeft;
  drag_screen_y_ = window_.ClientToScreen({thumb_.Left() + x, thumb_.Top() + y}).y;
  grab_x_ = x;
}

void SeekTrack::MoveThumb(int x, int y) {
  if (!dragging_ || !follows_pointer_) return;
  const platform::Point pointer = window_.ClientToScreen({thumb_.Left() + x, thumb_.Top() + y});
  const int target = thumb_.Left() + x - grab_x_;
  if (LeftEnd() <= target && target <= RightEnd()) thumb_.SetLeft(target);
  // The pointer may move only sideways while dragging. It is moved only when
  // it has left the row: a quick hand is already further on than the event
  // says, and moving it to the event's X would pull it back.
  if (pointer.y != drag_screen_y_) window_.Application().GetDisplay().SetCursorPos({pointer.x, drag_screen_y_});
}

void SeekTrack::ReleaseThumb() {
  // A right or middle button is not captured: its release can land on the
  // thumb after a press elsewhere, and must not seek or play then.
  if (!dragging_) return;
  dragging_ = false;
  model_.SeekAndPlay(ThumbPosition());
}

}  // namespace playback
