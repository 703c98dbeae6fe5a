/*
 * Defines the globals that the skin, menu and playback code share, with one function to free the
 * skin objects and another to reset everything.
 */
#include "app/player_state.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;

std::string AppDir;
std::unique_ptr<platform::TStringList> SkinLines;
std::unique_ptr<TButtonplay> PlayButton, PauseButton, StopButton, BackButton, ModeButton, ThumbButton;
std::unique_ptr<TGrobj> TrackGraphic, HelpGraphic, CloseGraphic;
std::unique_ptr<TCifra> Digits;
std::string HoverName;
std::string SelectedName;
double PixelsPerMs = 0;
std::int32_t DragScreenY = 0;
std::int32_t DragGrabX = 0;
std::int32_t LastShownSecond = 0;
bool FirstPaint = true;

// Leaves these pointers null but keeps the names, scale and drag values, which ResetModuleState
// clears.
void FreeSkinObjects() {
  SkinLines.reset();
  PlayButton.reset();
  PauseButton.reset();
  StopButton.reset();
  BackButton.reset();
  ModeButton.reset();
  ThumbButton.reset();
  TrackGraphic.reset();
  HelpGraphic.reset();
  CloseGraphic.reset();
  Digits.reset();
  ReleaseSkinPictures();
}

void ResetModuleState() {
  // Form1 and Form2 do not own their windows, so this forgets them without destroying anything.
  Form1 = nullptr;
  Form2 = nullptr;
  AppDir.clear();
  FreeSkinObjects();
  HoverName.clear();
  SelectedName.clear();
  PixelsPerMs = 0;
  DragScreenY = 0;
  DragGrabX = 0;
  LastShownSecond = 0;
  FirstPaint = true;
}
