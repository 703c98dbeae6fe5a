// The two six-digit time displays and the time-mode button.
#include <string>

#include "app/player.h"
#include "app/player_state.h"

int TensDigit(int n) {
  const std::string text = std::to_string(n);
  return text.size() == 1 ? 0 : text[0] - '0';
}

int UnitsDigit(int n) {
  const std::string text = std::to_string(n);
  return text.size() == 1 ? n : text[1] - '0';
}

void TForm1::InitDigitImage(TImage* image) { DrawSized(image, *Digits->DigitGraphic(0)); }

void TForm1::DrawTime(int hh, int lh, int hm, int lm, int hs, int ls, bool current) {
  TImage* const current_images[] = {hhim, lhim, hmim, lmim, hsim, lsim};
  TImage* const total_images[] = {hhimo, lhimo, hmimo, lmimo, hsimo, lsimo};
  TImage* const* images = current ? current_images : total_images;
  const int digits[] = {hh, lh, hm, lm, hs, ls};
  for (int i = 0; i < 6; ++i) images[i]->DrawOnSurface(*Digits->DigitGraphic(digits[i]));
}

void TForm1::ShowTime(std::int32_t ms, bool current) {
  // A remaining time below zero (a position past the length) shows as zero.
  if (ms < 0) ms = 0;
  const std::int32_t seconds = ms / 1000;
  const std::int32_t minutes = seconds / 60;
  const std::int32_t hours = minutes / 60;
  const int h = hours % 60;
  const int m = minutes % 60;
  const int s = seconds % 60;
  DrawTime(TensDigit(h), UnitsDigit(h), TensDigit(m), UnitsDigit(m), TensDigit(s), UnitsDigit(s), current);
}

void TForm1::RefreshCurrentTime() {
  std::int32_t value;
  if (ModeButton->Active) {
    const std::int32_t length = MediaPlayer1->Length();
    value = length - MediaPlayer1->Position();
  } else {
    value = MediaPlayer1->Position();
  }
  const std::int32_t seconds = value / 1000;
  if (seconds != LastShownSecond) ShowTime(value, true);
  LastShownSecond = seconds;
}

void TForm1::plusImageMouseDown(TImage*, MouseButton, int, int) { ToggleDraw(plusImage, ModeButton.get()); }
