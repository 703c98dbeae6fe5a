#pragma once
// The position track and its thumb: the scale between pixels and
// milliseconds, the thumb's place as the media moves, seeking by press and
// drag.
#include <optional>

#include "platform/display/display.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "playback/playback_model.h"

namespace playback {

class SeekTrack : public PlaybackObserver {
 public:
  SeekTrack(platform::Window& window, platform::ImageView& track, platform::ImageView& thumb, PlaybackModel& model);
  ~SeekTrack() override;
  SeekTrack(const SeekTrack&) = delete;
  SeekTrack& operator=(const SeekTrack&) = delete;

  // The thumb hidden at the track's left end, centred on it; no drag.
  void Reset();

  // A press on the track moves the thumb there (within the track) and seeks.
  void PressTrack(int x);
  // A drag of the thumb: it follows the pointer along the track, the pointer
  // is held on the drag's row, and the release seeks and plays.
  void PressThumb(platform::MouseButton button, int x, int y);
  void MoveThumb(int x, int y);
  void ReleaseThumb();

  // The thumb shows from the first chosen item on (again once an open that
  // waited, which hid it, is done), follows the media, and goes back to the
  // start without a media.
  void PlaybackChanged(const PlaybackSnapshot& now, PlaybackChanges changes) override;

 private:
  // The scale for a media of `length` ms; without a length there is none:
  // the thumb stays at the start and seeks are ignored.
  void Scale(int length);
  void PlaceThumb(int position);
  // The position the thumb's place stands for; none without a scale.
  std::optional<int> ThumbPosition() const;
  int LeftEnd() const { return track_.Left(); }
  int RightEnd() const { return track_.Left() + track_.Width() - thumb_.Width(); }

  platform::Window& window_;
  platform::ImageView& track_;
  platform::ImageView& thumb_;
  PlaybackModel& model_;
  double pixels_per_ms_ = 0;
  bool dragging_ = false;
  // Only a left-button drag has the pointer captured, so only it is sure to
  // end in the thumb's release; a drag with another button follows no
  // pointer, or it could outlive its button and hold the pointer on its row.
  bool follows_pointer_ = false;
  int drag_screen_y_ = 0;  // the screen row the pointer is held on
  int grab_x_ = 0;         // where in the thumb it was grabbed
};

}  // namespace playback
