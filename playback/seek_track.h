#pragma once
// The position track and its thumb: the scale between pixels and
// milliseconds, the thumb's place on each tick, seeking by press and drag.
#include <cstdint>
#include <functional>

#include "platform/display/display.h"
#include "platform/media/media_player.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/timer.h"

namespace playback {

class SeekTrack {
 public:
  SeekTrack(platform::TForm& window, platform::TImage& track, platform::TImage& thumb, platform::TMediaPlayer& media,
            platform::TTimer& timer)
      : window_(window), track_(track), thumb_(thumb), media_(media), timer_(timer) {}

  // The thumb hidden at the track's left end, centred on it; no drag.
  void Reset();
  void ShowThumb() { thumb_.SetVisible(true); }
  // The scale for a media of `length` ms; without a length there is none:
  // the thumb stays at the start and seeks are ignored.
  void Scale(int length);
  void PlaceThumb(int position);
  // Seeks the media to where the thumb stands.
  void SeekToThumb();

  // A press on the track moves the thumb there (within the track) and seeks.
  void PressTrack(int x);
  // A seek to `ms` (within the media) by the same rules: only with the thumb
  // on show and a media of some length, playing on if it played.
  void SeekTo(std::int64_t ms);
  // Told of every seek, with the position sought.
  std::function<void(int ms)> OnSeek;
  // A drag of the thumb: it follows the pointer along the track, the pointer
  // is held on the drag's row, and the release seeks and plays.
  void PressThumb(platform::MouseButton button, int x, int y);
  void MoveThumb(int x, int y);
  void ReleaseThumb();

  bool Dragging() const { return dragging_; }
  // Where the thumb was grabbed (x in the thumb) and the screen row the
  // pointer is held on.
  int GrabX() const { return grab_x_; }
  int DragRow() const { return drag_screen_y_; }
  double PixelsPerMs() const { return pixels_per_ms_; }

 private:
  void SeekHoldingTicks(const std::function<void()>& seek);
  int LeftEnd() const { return track_.Left(); }
  int RightEnd() const { return track_.Left() + track_.Width() - thumb_.Width(); }

  platform::TForm& window_;
  platform::TImage& track_;
  platform::TImage& thumb_;
  platform::TMediaPlayer& media_;
  platform::TTimer& timer_;
  double pixels_per_ms_ = 0;
  bool dragging_ = false;
  // Only a left-button drag has the pointer captured, so only it is sure to
  // end in the thumb's release; a drag with another button follows no
  // pointer, or it could outlive its button and hold the pointer on its row.
  bool follows_pointer_ = false;
  int drag_screen_y_ = 0;
  int grab_x_ = 0;
};

}  // namespace playback
