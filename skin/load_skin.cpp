/*
 * Turns the lines of the skin file into a ready main window: the picture lines are first tested
 * for existing files, then handed as names to the element objects, and the place lines position
 * the images. Everything goes through globals, so SkinLines, AppDir, Form1 and the element objects
 * must be set before LoadSkin runs.
 */
#include "skin/load_skin.h"

#include "app/player.h"
#include "app/player_state.h"
#include "platform/files/files.h"
#include "platform/text/convert.h"
#include "platform/ui/application.h"

namespace {

// "графический файл по пути " ... " не найден приложение будет закрыто",
// in Windows-1251 like every string the program holds.
const char kMissingBefore[] =
    "\xe3\xf0\xe0\xf4\xe8\xf7\xe5\xf1\xea\xe8\xe9 \xf4\xe0\xe9\xeb \xef\xee \xef\xf3\xf2\xe8 ";
const char kMissingAfter[] =
    " \xed\xe5 \xed\xe0\xe9\xe4\xe5\xed \xef\xf0\xe8\xeb\xee\xe6\xe5\xed\xe8\xe5 \xe1\xf3\xe4\xe5\xf2 "
    "\xe7\xe0\xea\xf0\xfb\xf2\xee";

void CheckPictures() {
  for (int line = 1; line <= 26; ++line) {
    const std::string& name = SkinLines->Strings(line);
    if (!platform::FileExists(AppDir + name)) {
      Form1->Application().ShowError(kMissingBefore + AppDir + name + kMissingAfter);
      Form1->Application().Terminate();
    }
  }
}

void StoreNames() {
  auto line = [](int n) { return SkinLines->Strings(n); };
  PlayButton->IdleFile = line(3);
  PlayButton->ActiveFile = line(4);
  PauseButton->IdleFile = line(5);
  PauseButton->ActiveFile = line(6);
  StopButton->IdleFile = line(7);
  StopButton->ActiveFile = line(8);
  BackButton->IdleFile = line(9);
  BackButton->ActiveFile = line(10);
  HelpGraphic->PictureFile = line(11);
  ModeButton->IdleFile = line(12);
  ModeButton->ActiveFile = line(13);
  TrackGraphic->PictureFile = line(14);
  ThumbButton->ActiveFile = line(15);
  ThumbButton->IdleFile = line(15);
  CloseGraphic->PictureFile = line(16);
  for (int digit = 0; digit < 10; ++digit) Digits->DigitFiles[digit] = line(17 + digit);
}

void PlaceImages() {
  TForm1& form = *Form1;
  // The order must follow the place lines, two per image: playImage takes 27 and 28, hhim, at
  // index 8, takes 43 and 44, and lsimo ends at 65 and 66.
  TImage* const placed[] = {
      form.playImage, form.pauseImage, form.StopImage, form.backImage, form.HelpImage,
      form.plusImage, form.PolosaImage, form.ClImage,  form.hhim,      form.lhim,
      form.hmim,      form.lmim,       form.hsim,      form.lsim,      form.hhimo,
      form.lhimo,     form.hmimo,      form.lmimo,     form.hsimo,     form.lsimo,
  };
  int line = 27;
  for (TImage* image : placed) {
    image->SetLeft(SkinNumber(line++));
    image->SetTop(SkinNumber(line++));
  }
}

}  // namespace

int SkinNumber(int line) { return platform::StrToInt(SkinLines->Strings(line)); }

void LoadSkin() {
  CheckPictures();
  StoreNames();
  PlaceImages();
}
