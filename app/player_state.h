#pragma once
// The module-level state of the main window's module, shared by the skin,
// menu and playback code.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text/string_list.h"
#include "skin/skin_elements.h"

class TForm1;
class TForm2;

extern TForm1* Form1;
extern TForm2* Form2;

extern std::string AppDir;  // the program's folder, with its trailing separator
extern std::unique_ptr<platform::TStringList> SkinLines;
extern std::unique_ptr<TButtonplay> PlayButton, PauseButton, StopButton, BackButton, ModeButton, ThumbButton;
extern std::unique_ptr<TGrobj> TrackGraphic, HelpGraphic, CloseGraphic;
extern std::unique_ptr<TCifra> Digits;
extern std::string HoverName;
extern std::string SelectedName;
extern double PixelsPerMs;
extern std::int32_t DragScreenY;
extern std::int32_t DragGrabX;
extern std::int32_t LastShownSecond;
extern bool FirstPaint;

// Frees SkinLines, the skin element objects and their decoded pictures.
void FreeSkinObjects();
// Puts every item back to its value at program start.
void ResetModuleState();
