// Transport buttons, the start of a chosen item and the playback tick. The
// playing state lives only in the Active flags of the three buttons.
#include <string>
#include <string_view>

#include "app/player.h"
#include "app/player_state.h"
#include "platform/text/convert.h"
#include "platform/ui/application.h"

namespace {

// The end is the position equal to the length. Both are asked afresh, the
// position first, because a nested handler may have changed the media.
bool AtEnd(platform::TMediaPlayer& media) {
  const int position = media.Position();
  const int length = media.Length();
  return position == length;
}

// "Image12" -> 12; raises the conversion error for a name without a number.
int SlotNumber(const std::string& name) {
  return platform::StrToInt(name.size() > 5 ? std::string_view(name).substr(5) : std::string_view());
}

}  // namespace

void TForm1::playImageMouseDown(TImage*, MouseButton, int, int) {
  if (PlayButton->Active || MediaPlayer1->FileName.empty()) return;
  ToggleDraw(playImage, PlayButton.get());
  ToggleDraw(pauseImage, PauseButton.get());
  StopButton->Active = true;
  ToggleDraw(StopImage, StopButton.get());
  MediaPlayer1->Play();
  Timer1->SetEnabled(true);
}

void TForm1::pauseImageMouseDown(TImage*, MouseButton, int, int) {
  if (!PlayButton->Active || PauseButton->Active) return;
  ToggleDraw(playImage, PlayButton.get());
  ToggleDraw(pauseImage, PauseButton.get());
  MediaPlayer1->Stop();
  Timer1->SetEnabled(false);
}

void TForm1::StopImageMouseDown(TImage*, MouseButton, int, int) {
  if (StopButton->Active) return;
  StopButton->Active = false;
  ToggleDraw(StopImage, StopButton.get());
  PlayButton->Active = true;
  ToggleDraw(playImage, PlayButton.get());
  PauseButton->Active = false;
  ToggleDraw(pauseImage, PauseButton.get());
  MediaPlayer1->Stop();
  MediaPlayer1->Seek(0);
  // Brings the thumb and the display to the start even while the timer is off.
  Timer1Timer();
}

void TForm1::Timer1Timer() {
  // After a failed open the timer may still run; a closed media has no
  // position to show, and asking it would raise on every tick.
  if (!MediaPlayer1->IsOpen()) return;
  PlaceThumb(MediaPlayer1->Position());
  Application().ProcessMessages();
  // A handler run just now may have opened another media or failed to.
  if (!MediaPlayer1->IsOpen()) return;
  RefreshCurrentTime();
  if (AtEnd(*MediaPlayer1)) pauseImageMouseDown(pauseImage, MouseButton::kLeft, 0, 0);
}

void TForm1::PlaySelected() {
  // A slot without an item behind it starts nothing and keeps the state.
  const int index = SlotNumber(SelectedName) - 1;
  if (!CurrentNode || index < 0 || index >= CurrentNode->Count || !CurrentNode->Children[index]) return;
  const TDer& item = *CurrentNode->Children[index];

  PlayButton->Active = false;
  ToggleDraw(playImage, PlayButton.get());
  PauseButton->Active = true;
  ToggleDraw(pauseImage, PauseButton.get());
  StopButton->Active = true;
  ToggleDraw(StopImage, StopButton.get());
  Image_begun->SetVisible(true);
  MediaPlayer1->Close();
  MediaPlayer1->FileName = item.Music;
  MediaPlayer1->Open();
  MediaPlayer1->Play();
  const int length = MediaPlayer1->Length();
  ScaleTrack(length);
  ShowTime(length, false);
  if (AtEnd(*MediaPlayer1)) pauseImageMouseDown(pauseImage, MouseButton::kLeft, 0, 0);
  Timer1->SetEnabled(true);
}
