#pragma once
// The main window: the skin's images, the thirty menu slots, the transport,
// the media player and the playback timer. Handlers for the menu live in
// menu/, those for playback in playback/.
#include <array>
#include <memory>
#include <string>

#include "menu/der.h"
#include "platform/media/media_player.h"
#include "platform/ui/action.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"

using platform::MouseButton;
using platform::TImage;

class TForm1 : public platform::TForm {
 public:
  // Builds the components and reads the menu; raises when the menu file
  // cannot be read or parsed.
  TForm1(platform::TApplication& owner, platform::MediaSystem& media);
  ~TForm1() override;

  // Components, in stacking order.
  TImage* fon;
  TImage* playImage;
  TImage* pauseImage;
  TImage* StopImage;
  TImage* PolosaImage;
  TImage* Image_begun;
  TImage *hhim, *lhim, *hmim, *lmim, *hsim, *lsim;
  TImage *hhimo, *lhimo, *hmimo, *lmimo, *hsimo, *lsimo;
  TImage* plusImage;
  std::array<TImage*, 30> Slots;  // Image1 .. Image30
  TImage* backImage;
  TImage* HelpImage;
  TImage* ClImage;
  std::unique_ptr<platform::TMediaPlayer> MediaPlayer1;
  std::unique_ptr<platform::TTimer> Timer1;
  platform::TAction actDrowDer{"actDrowDer"};
  platform::TAction actMouseClick{"actMouseClick"};
  platform::TAction actBack{"actBack"};
  platform::TAction actSetButtonStatus{"actSetButtonStatus"};

  // Start-up and shutdown.
  void FormCreate();
  void FormShow();
  void FormPaint();
  void FormClick();
  void FormDestroy();
  void HelpImageClick();
  void ClImageClick();
  void backImageMouseDown(TImage* sender, MouseButton button, int x, int y);
  void backImageMouseUp(TImage* sender, MouseButton button, int x, int y);

  // Menu navigation.
  void actSetButtonStatusExecute();
  void actDrowDerExecute();
  void actBackExecute();
  void actMouseClickExecute(TImage* sender);
  void Image1MouseMove(TImage* sender, int x, int y);
  void fonMouseMove(TImage* sender, int x, int y);

  // Transport and tick.
  void playImageMouseDown(TImage* sender, MouseButton button, int x, int y);
  void pauseImageMouseDown(TImage* sender, MouseButton button, int x, int y);
  void StopImageMouseDown(TImage* sender, MouseButton button, int x, int y);
  void Timer1Timer();

  // Track and thumb.
  void InitThumb();
  void ScaleTrack(int length);
  void PlaceThumb(int position);
  void SeekFromThumb();
  void PolosaImageMouseDown(TImage* sender, MouseButton button, int x, int y);
  void Image_begunMouseDown(TImage* sender, MouseButton button, int x, int y);
  void Image_begunMouseMove(TImage* sender, int x, int y);
  void Image_begunMouseUp(TImage* sender, MouseButton button, int x, int y);

  // Time displays.
  void InitDigitImage(TImage* image);
  void DrawTime(int hh, int lh, int hm, int lm, int hs, int ls, bool current);
  void ShowTime(std::int32_t ms, bool current);
  void RefreshCurrentTime();
  void plusImageMouseDown(TImage* sender, MouseButton button, int x, int y);

  TDer* GetCurrentNode() const { return CurrentNode; }

 private:
  void CreateComponents();
  void BindEvents();
  void RunSplash();
  int ItemIndexOf(TImage* slot) const;
  void PlaySelected();
  TImage* SlotNamed(const std::string& name) const;

  TDer* CurrentNode = nullptr;
};

// The digits of n (0..99) as its decimal text gives them.
int TensDigit(int n);
int UnitsDigit(int n);
