// The position track and its thumb: the scale between pixels and
// milliseconds, the thumb's place on each tick, seeking by press and drag.
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/player.h"
#include "app/player_state.h"
#include "platform/text/convert.h"
#include "platform/ui/application.h"

namespace {

int TruncToInt(double value) {
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  if (!(value >= kMin)) return std::numeric_limits<int>::min();  // also NaN
  if (value > kMax) return std::numeric_limits<int>::max();
  return static_cast<int>(value);  // toward zero
}

// Only a left-button drag has the pointer captured, so only it is sure to end
// in the thumb's release; a drag with another button follows no pointer, or
// it could outlive its button and hold the pointer on the drag's row.
bool drag_follows_pointer = false;

}  // namespace

void TForm1::InitThumb() {
  ThumbButton->Active = false;
  Image_begun->SetVisible(false);
  Image_begun->SetLeft(PolosaImage->Left());
  Image_begun->SetTop(PolosaImage->Top() - (Image_begun->Height() - PolosaImage->Height()) / 2);
}

void TForm1::ScaleTrack(int length) {
  // A media without length has no scale: the thumb stays at the start and
  // seeks are ignored.
  PixelsPerMs = length > 0 ? static_cast<double>(PolosaImage->Width() - Image_begun->Width()) / length : 0.0;
}

void TForm1::PlaceThumb(int position) {
  // Summed in floating point: a far position must not overflow the sum.
  Image_begun->SetLeft(TruncToInt(std::trunc(position * PixelsPerMs) + PolosaImage->Left()));
}

void TForm1::SeekFromThumb() {
  if (PixelsPerMs == 0) return;
  const double ms = (Image_begun->Left() - PolosaImage->Left()) / PixelsPerMs;
  MediaPlayer1->Seek(TruncToInt(static_cast<double>(platform::RoundHalfEven(ms))));
}

void TForm1::PolosaImageMouseDown(TImage*, MouseButton, int x, int) {
  if (!Image_begun->Visible()) return;
  const bool playing = MediaPlayer1->Mode() == platform::TMPModes::mpPlaying;
  Timer1->SetEnabled(false);
  const int lo = PolosaImage->Left();
  const int hi = PolosaImage->Left() + PolosaImage->Width() - Image_begun->Width();
  const int target = lo + x - Image_begun->Width() / 2;
  if (lo <= target && target <= hi) {
    Image_begun->SetLeft(target);
  } else {
    if (target < lo) Image_begun->SetLeft(lo);
    if (target > hi) Image_begun->SetLeft(hi);
  }
  SeekFromThumb();
  if (playing) MediaPlayer1->Play();
  Timer1->SetEnabled(true);
}

// The pointer's screen position is taken from the event itself: the window
// system's global pointer state can lag behind the events (seen on X11),
// and warping to a stale X would pull the pointer back.
void TForm1::Image_begunMouseDown(TImage*, MouseButton button, int x, int y) {
  ThumbButton->Active = true;
  drag_follows_pointer = button == MouseButton::kLeft;
  DragScreenY = ClientToScreen({Image_begun->Left() + x, Image_begun->Top() + y}).y;
  DragGrabX = x;
}

void TForm1::Image_begunMouseMove(TImage*, int x, int y) {
  if (!ThumbButton->Active || !drag_follows_pointer) return;
  const platform::Point pointer = ClientToScreen({Image_begun->Left() + x, Image_begun->Top() + y});
  const int lo = PolosaImage->Left();
  const int hi = PolosaImage->Left() + PolosaImage->Width() - Image_begun->Width();
  const int target = Image_begun->Left() + x - DragGrabX;
  if (lo <= target && target <= hi) Image_begun->SetLeft(target);
  // The pointer may move only sideways while dragging. It is moved only when
  // it has left the row: a quick hand is already further on than the event
  // says, and moving it to the event's X would pull it back.
  if (pointer.y != DragScreenY) Application().GetDisplay().SetCursorPos({pointer.x, DragScreenY});
}

void TForm1::Image_begunMouseUp(TImage*, MouseButton, int, int) {
  // A right or middle button is not captured: its release can land on the
  // thumb after a press elsewhere, and must not seek or play then.
  if (!ThumbButton->Active) return;
  ThumbButton->Active = false;
  SeekFromThumb();
  Timer1->SetEnabled(true);
  MediaPlayer1->Play();
}
