/*
 * Splits millisecond times into six painted digits and keeps both displays in step with the
 * model's notifications. An opened media sets the total, while each kTime change goes through
 * Refresh, which repaints the current time only on a new second. A failed or waiting open zeroes
 * both.
 */
#include "playback/time_display.h"

#include <string>

namespace playback {

namespace {

// The digits of n (0..99) as its decimal text gives them.
int TensDigit(int n) {
  const std::string text = std::to_string(n);
  return text.size() == 1 ? 0 : text[0] - '0';
}

int UnitsDigit(int n) {
  const std::string text = std::to_string(n);
  return text.size() == 1 ? n : text[1] - '0';
}

}  // namespace

void TimeDisplay::DrawDigits(const std::array<int, 6>& digits) {
  for (std::size_t i = 0; i < images_.size(); ++i) images_[i]->DrawOnSurface(*digits_.Digit(digits[i]));
}

void TimeDisplay::ShowTime(std::int32_t ms) {
  // A negative value would leave negative remainders, whose minus sign the digit helpers would
  // read as a digit.
  if (ms < 0) ms = 0;  // a position past the length
  const std::int32_t seconds = ms / 1000;
  const std::int32_t minutes = seconds / 60;
  const std::int32_t hours = minutes / 60;
  // 3725000 ms gives 3725 s, 62 min and 1 h, drawn as 01 02 05.
  const int h = hours % 60;
  const int m = minutes % 60;
  const int s = seconds % 60;
  DrawDigits({TensDigit(h), UnitsDigit(h), TensDigit(m), UnitsDigit(m), TensDigit(s), UnitsDigit(s)});
}

TimeDisplays::TimeDisplays(const DigitImages& current, const DigitImages& total, const skin::DigitPictures& digits,
                           skin::SkinButton& mode, PlaybackModel& model)
    : current_(current, digits), total_(total, digits), mode_(mode), model_(model) {
  model_.AddObserver(*this);
}

// The model keeps a plain pointer to this observer, so it must be removed before it dies.
TimeDisplays::~TimeDisplays() { model_.RemoveObserver(*this); }

void TimeDisplays::PlaybackChanged(const PlaybackSnapshot& now, PlaybackChanges changes) {
  if (changes.Has(PlaybackChange::kOpened)) total_.ShowTime(now.length);
  if (changes.Has(PlaybackChange::kTime)) Refresh(now);
  if (changes.Has(PlaybackChange::kFailed) || changes.Has(PlaybackChange::kOpenWaits)) ShowZero();
}

void TimeDisplays::ShowZero() {
  current_.ShowTime(0);
  total_.ShowTime(0);
  last_shown_second_ = 0;
}

void TimeDisplays::Refresh(const PlaybackSnapshot& now) {
  // A mode switch shows at the next kTime change: at 2500 of 10000 ms, second 2 becomes 7.
  const std::int32_t value = mode_.Active() ? now.length - now.position : now.position;
  const std::int32_t seconds = value / 1000;
  if (seconds != last_shown_second_) current_.ShowTime(value);
  last_shown_second_ = seconds;
}

}  // namespace playback
