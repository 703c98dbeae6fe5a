/*
 * Builds the player's main form and carries it from start-up to shutdown. The constructor makes
 * the images, wires their events and reads the menu tree; FormCreate then reads player.ini into
 * SkinLines, makes the skin objects and draws the first looks. The first paint runs the splash,
 * which takes its picture and duration from those same lines, so FormCreate has to run before the
 * form is painted. FormDestroy releases the skin objects and closes the media player, while the
 * destructor frees the menu tree.
 */
#include "app/player.h"

#include <string>

#include "app/player_state.h"
#include "app/zastavka.h"
#include "menu/menu_loading.h"
#include "platform/files/files.h"
#include "platform/shell/shell_open.h"
#include "platform/text/convert.h"
#include "platform/text/errors.h"
#include "platform/ui/application.h"
#include "skin/load_skin.h"

namespace {
// The three colour bytes are equal, so the value reads the same with red or blue first.
constexpr std::uint32_t kBtnFace = 0xF0F0F0;
}

// CreateComponents must come before BindEvents, which dereferences image pointers that have no
// value until then.
TForm1::TForm1(platform::TApplication& owner, platform::MediaSystem& media) : TForm(owner, "Form1", 612, 393) {
  Form1 = this;
  Color = kBtnFace;
  CreateComponents();
  BindEvents();
  MediaPlayer1 = std::make_unique<platform::TMediaPlayer>(media);
  Timer1 = std::make_unique<platform::TTimer>(owner);
  Timer1->SetInterval(300);
  Timer1->OnTimer = [this](platform::TTimer*) { Timer1Timer(); };
  // AppDir stays unset until FormCreate, so the path is built from ExecutableDir directly.
  CurrentNode = LoadMenuTree(platform::ExecutableDir() + "tree.ini", *this);
  HoverName.clear();
}

TForm1::~TForm1() {
  if (CurrentNode) {
    // CurrentNode need not be the root, so the walk climbs the Parent links until a node has none;
    // the whole tree then goes, whichever node was current.
    TDer* root = CurrentNode;
    while (root->Parent) root = root->Parent;
    // The root is deleted separately on the next line, so FreeTree must leave it allocated.
    FreeTree(root);
    delete root;
    CurrentNode = nullptr;
  }
  // Cleared only while it still points here, so that a form registered later keeps its place.
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateComponents() {
  // fon and ClImage are made with AddImage directly and so skip the transparency set here.
  auto skin_image = [this](const std::string& name, bool hand) {
    TImage* image = AddImage(name);
    image->SetTransparent(true);
    if (hand) image->SetCursor(platform::CursorShape::kHandPoint);
    return image;
  };
  fon = AddImage("fon");
  fon->SetAlignClient(true);
  fon->SetStretch(true);
  playImage = skin_image("playImage", true);
  pauseImage = skin_image("pauseImage", true);
  StopImage = skin_image("StopImage", true);
  PolosaImage = skin_image("PolosaImage", true);
  Image_begun = skin_image("Image_begun", true);
  // Pairs with digit_names by index, so both lists must keep the same order: entry 6 is hhimo in
  // each.
  TImage** const digits[] = {&hhim, &lhim, &hmim, &lmim, &hsim, &lsim, &hhimo, &lhimo, &hmimo, &lmimo, &hsimo, &lsimo};
  const char* const digit_names[] = {"hhim",  "lhim",  "hmim",  "lmim",  "hsim",  "lsim",
                                     "hhimo", "lhimo", "hmimo", "lmimo", "hsimo", "lsimo"};
  for (int i = 0; i < 12; ++i) *digits[i] = skin_image(digit_names[i], false);
  plusImage = skin_image("plusImage", true);
  // Names count from 1 and the array from 0: Image1 is Slots[0] and Image30 is Slots[29]. Slots
  // start hidden.
  for (int k = 1; k <= 30; ++k) {
    TImage* slot = skin_image("Image" + std::to_string(k), true);
    slot->SetAutoSize(true);
    slot->SetVisible(false);
    Slots[k - 1] = slot;
  }
  backImage = skin_image("backImage", true);
  HelpImage = skin_image("HelpImage", true);
  ClImage = AddImage("ClImage");
  ClImage->SetCursor(platform::CursorShape::kHandPoint);
}

void TForm1::BindEvents() {
  using platform::TForm;
  OnShow = [this](TForm*) { FormShow(); };
  OnPaint = [this](TForm*) { FormPaint(); };
  OnClick = [this](TForm*) { FormClick(); };
  fon->OnMouseMove = [this](TImage* s, int x, int y) { fonMouseMove(s, x, y); };
  playImage->OnMouseDown = [this](TImage* s, MouseButton b, int x, int y) { playImageMouseDown(s, b, x, y); };
  pauseImage->OnMouseDown = [this](TImage* s, MouseButton b, int x, int y) { pauseImageMouseDown(s, b, x, y); };
  StopImage->OnMouseDown = [this](TImage* s, MouseButton b, int x, int y) { StopImageMouseDown(s, b, x, y); };
  PolosaImage->OnMouseDown = [this](TImage* s, MouseButton b, int x, int y) { PolosaImageMouseDown(s, b, x, y); };
  Image_begun->OnMouseDown = [this](TImage* s, MouseButton b, int x, int y) { Image_begunMouseDown(s, b, x, y); };
  Image_begun->OnMouseMove = [this](TImage* s, int x, int y) { Image_begunMouseMove(s, x, y); };
  Image_begun->OnMouseUp = [this](TImage* s, MouseButton b, int x, int y) { Image_begunMouseUp(s, b, x, y); };
  plusImage->OnMouseDown = [this](TImage* s, MouseButton b, int x, int y) { plusImageMouseDown(s, b, x, y); };
  for (TImage* slot : Slots) {
    slot->OnClick = [this](TImage* s) { actMouseClickExecute(s); };
    slot->OnMouseMove = [this](TImage* s, int x, int y) { Image1MouseMove(s, x, y); };
  }
  // A click on the back image goes back, while press and release only redraw it.
  backImage->OnClick = [this](TImage*) { actBackExecute(); };
  backImage->OnMouseDown = [this](TImage* s, MouseButton b, int x, int y) { backImageMouseDown(s, b, x, y); };
  backImage->OnMouseUp = [this](TImage* s, MouseButton b, int x, int y) { backImageMouseUp(s, b, x, y); };
  HelpImage->OnClick = [this](TImage*) { HelpImageClick(); };
  ClImage->OnClick = [this](TImage*) { ClImageClick(); };
  actSetButtonStatus.OnExecute = [this](platform::TAction*) { actSetButtonStatusExecute(); };
  actDrowDer.OnExecute = [this](platform::TAction*) { actDrowDerExecute(); };
  actBack.OnExecute = [this](platform::TAction*) { actBackExecute(); };
  actMouseClick.OnExecute = [](platform::TAction*) {};  // slots call their handler directly
}

// Loading SkinLines comes first because the window size, the background and later the splash
// depend on it.
void TForm1::FormCreate() {
  AppDir = platform::ExecutableDir();
  SkinLines = std::make_unique<platform::TStringList>();
  SkinLines->LoadFromFile(AppDir + "player.ini");
  SetWidth(SkinNumber(67));
  SetHeight(SkinNumber(68));
  // A missing background is left to the picture check, which reports it in
  // line order with the others.
  if (platform::FileExists(AppDir + SkinLines->Strings(2))) fon->LoadFromFile(AppDir + SkinLines->Strings(2));

  // These objects must exist before LoadSkin and the drawing below, which dereferences them.
  PlayButton = std::make_unique<TButtonplay>();
  PauseButton = std::make_unique<TButtonplay>();
  StopButton = std::make_unique<TButtonplay>();
  BackButton = std::make_unique<TButtonplay>();
  HelpGraphic = std::make_unique<TGrobj>();
  ModeButton = std::make_unique<TButtonplay>();
  TrackGraphic = std::make_unique<TGrobj>();
  ThumbButton = std::make_unique<TButtonplay>();
  Digits = std::make_unique<TCifra>();
  CloseGraphic = std::make_unique<TGrobj>();

  LoadSkin();

  // Active is set before the first draw for play, pause, back and mode; stop and thumb are drawn
  // with the value they were constructed with.
  PlayButton->Active = true;
  ToggleDraw(playImage, PlayButton.get());
  PauseButton->Active = true;
  ToggleDraw(pauseImage, PauseButton.get());
  ToggleDraw(StopImage, StopButton.get());
  BackButton->Active = true;
  ToggleDraw(backImage, BackButton.get());
  DrawGraphic(HelpImage, HelpGraphic.get());
  ModeButton->Active = true;
  ToggleDraw(plusImage, ModeButton.get());
  DrawGraphic(PolosaImage, TrackGraphic.get());
  ToggleDraw(Image_begun, ThumbButton.get());
  DrawGraphic(ClImage, CloseGraphic.get());

  InitThumb();

  // All twelve digit images are prepared before DrawTime puts zeros in both displays.
  for (TImage* image : {hhim, lhim, hmim, lmim, hsim, lsim, hhimo, lhimo, hmimo, lmimo, hsimo, lsimo}) {
    InitDigitImage(image);
  }
  DrawTime(0, 0, 0, 0, 0, 0, true);
  DrawTime(0, 0, 0, 0, 0, 0, false);
}

void TForm1::FormShow() { actSetButtonStatus.Execute(); }

void TForm1::FormPaint() {
  if (FirstPaint) RunSplash();
}

// Whatever fails here is reported and the main window still comes up. A picture that cannot be
// loaded also skips the wait, as there would be nothing to look at.
void TForm1::RunSplash() {
  platform::TApplication& app = Application();
  Hide();
  bool delay = true;
  try {
    Form2->Image1->LoadFromFile(AppDir + SkinLines->Strings(1));
  } catch (const std::exception& error) {
    app.HandleException(error);
    delay = false;
  }
  if (delay) {
    // Handles pending messages before the wait, so that the hiding and the new picture can reach
    // the screen first.
    app.ProcessMessages();
    try {
      const std::string& line = SkinLines->Strings(0);
      const int ms = platform::StrToInt(line);
      // StrToInt accepts a minus sign, so "-5" is turned away here and reported by the catch
      // below; "0" passes and waits for no time.
      if (ms < 0) throw platform::EConvertError("'" + line + "' is not a valid splash duration: it is negative");
      app.GetDisplay().Sleep(ms);
    } catch (const std::exception& error) {
      app.HandleException(error);
    }
  }
  Show();
  BringToFront();
  Form2->Hide();
  // From here on FormPaint does nothing, so the splash runs once.
  FirstPaint = false;
}

void TForm1::FormClick() { actBack.Execute(); }

void TForm1::FormDestroy() {
  FreeSkinObjects();
  MediaPlayer1->Close();
}

void TForm1::HelpImageClick() { platform::ShellOpen(AppDir + "Help.html"); }

void TForm1::ClImageClick() { Application().Terminate(); }

// Press and release make the same call, so the look drawn depends on state kept in BackButton, not
// on which event came.
void TForm1::backImageMouseDown(TImage*, MouseButton, int, int) { ToggleDraw(backImage, BackButton.get()); }

void TForm1::backImageMouseUp(TImage*, MouseButton, int, int) { ToggleDraw(backImage, BackButton.get()); }

// The lookup covers the form's components by name, not just the slots, so the caller must pass a
// slot's name such as "Image7".
TImage* TForm1::SlotNamed(const std::string& name) const {
  return FindComponent(name);
}
