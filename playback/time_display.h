#pragma once
// The two six-digit time displays (hh mm ss) and the button that switches
// the first between elapsed and remaining time.
#include <array>
#include <cstdint>

#include "platform/ui/image_view.h"
#include "playback/playback_model.h"
#include "skin/skin_button.h"

namespace playback {

using DigitImages = std::array<platform::ImageView*, 6>;

class TimeDisplay {
 public:
  TimeDisplay(const DigitImages& images, const skin::DigitPictures& digits) : images_(images), digits_(digits) {}

  // Paints the six digits over what the images show.
  void DrawDigits(const std::array<int, 6>& digits);
  // Hours wrap at 60; a time below zero shows as zero.
  void ShowTime(std::int32_t ms);

 private:
  DigitImages images_;
  const skin::DigitPictures& digits_;
};

// The current-time display follows the media on each tick, redrawn only when
// its second changes; the total display shows the length of the media that
// opened last.
class TimeDisplays : public PlaybackObserver {
 public:
  TimeDisplays(const DigitImages& current, const DigitImages& total, const skin::DigitPictures& digits,
               skin::SkinButton& mode, PlaybackModel& model);
  ~TimeDisplays() override;
  TimeDisplays(const TimeDisplays&) = delete;
  TimeDisplays& operator=(const TimeDisplays&) = delete;

  // The mode button was pressed.
  void ToggleMode() { mode_.Toggle(); }

  // The total shows each opened media's length, the current time follows
  // the ticks, and both go to zero without a media.
  void PlaybackChanged(const PlaybackSnapshot& now, PlaybackChanges changes) override;

 private:
  void ShowZero();
  // Elapsed or, with the mode button active, remaining time.
  void Refresh(const PlaybackSnapshot& now);

  TimeDisplay current_;
  TimeDisplay total_;
  skin::SkinButton& mode_;
  PlaybackModel& model_;
  // The second the current display last showed, as elapsed or remaining.
  std::int32_t last_shown_second_ = 0;
};

}  // namespace playback
