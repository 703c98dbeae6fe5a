#include "app/main_window.h"

#include <string>

#include "app/splash_window.h"
#include "menu/menu_parser.h"
#include "platform/files/files.h"
#include "platform/shell/shell_open.h"
#include "platform/ui/application.h"

namespace app {

namespace {

// The size the window has until the skin gives its own.
constexpr int kInitialWidth = 612;
constexpr int kInitialHeight = 393;
constexpr std::uint32_t kButtonFace = 0xF0F0F0;
constexpr int kTickMs = 300;

// "графический файл по пути " ... " не найден приложение будет закрыто",
// in Windows-1251 like every string the program holds.
const char kMissingBefore[] =
    "\xe3\xf0\xe0\xf4\xe8\xf7\xe5\xf1\xea\xe8\xe9 \xf4\xe0\xe9\xeb \xef\xee \xef\xf3\xf2\xe8 ";
const char kMissingAfter[] =
    " \xed\xe5 \xed\xe0\xe9\xe4\xe5\xed \xef\xf0\xe8\xeb\xee\xe6\xe5\xed\xe8\xe5 \xe1\xf3\xe4\xe5\xf2 "
    "\xe7\xe0\xea\xf0\xfb\xf2\xee";

void PlaceImage(platform::TImage* image, const skin::Place& place) {
  image->SetLeft(place.left);
  image->SetTop(place.top);
}

}  // namespace

MainWindow::Skinned::Skinned(MainWindow& window, const std::string& folder, const skin::SkinFile& file)
    : pictures(folder),
      play(*window.images_.play, file.Looks(skin::Element::kPlay), pictures),
      pause(*window.images_.pause, file.Looks(skin::Element::kPause), pictures),
      stop(*window.images_.stop, file.Looks(skin::Element::kStop), pictures),
      back(*window.images_.back, file.Looks(skin::Element::kBack), pictures),
      time_mode(*window.images_.time_mode, file.Looks(skin::Element::kTimeMode), pictures),
      digits(file.Pictures(skin::Element::kDigits), pictures),
      track(window, *window.images_.track, *window.images_.thumb, *window.media_, *window.timer_),
      times(window.images_.current_time, window.images_.total_time, digits, time_mode),
      transport(window.Application(), {play, pause, stop}, *window.media_, *window.timer_, track, times) {}

MainWindow::MainWindow(platform::TApplication& application, platform::MediaSystem& media, std::string program_dir)
    : TForm(application, "main", kInitialWidth, kInitialHeight),
      program_dir_(program_dir.empty() ? platform::ExecutableDir() : std::move(program_dir)) {
  Color = kButtonFace;
  CreateImages();
  media_ = std::make_unique<platform::TMediaPlayer>(media);
  timer_ = std::make_unique<platform::TTimer>(application);
  timer_->SetInterval(kTickMs);
  menu_ = std::make_unique<menu::MenuNavigation>(
      menu::LoadMenu(program_dir_ + "tree.ini", menu::LoadMenuPicture), images_.slots);
  BindEvents();
}

MainWindow::~MainWindow() = default;

// Bottom to top, as the skin's layout stacks them, the menu's slots at their
// layer.
void MainWindow::CreateImages() {
  for (int layer = 0; layer < skin::kLayerCount; ++layer) {
    if (const skin::ElementLayout* layout = skin::ElementAtLayer(layer)) {
      const std::span<platform::TImage*> images = ImagesOf(layout->element);
      for (std::size_t i = 0; i < images.size(); ++i) images[i] = CreateImage(*layout, static_cast<int>(i));
      continue;
    }
    for (int i = 0; i < menu::kSlotCount; ++i) {
      platform::TImage* slot = AddImage("slot " + std::to_string(i));
      slot->SetTransparent(true);
      slot->SetCursor(platform::CursorShape::kHandPoint);
      slot->SetAutoSize(true);
      slot->SetVisible(false);
      images_.slots[i] = slot;
    }
  }
}

platform::TImage* MainWindow::CreateImage(const skin::ElementLayout& layout, int index) {
  platform::TImage* image = AddImage(skin::ImageName(layout, index));
  if (layout.transparent) image->SetTransparent(true);
  if (layout.hand) image->SetCursor(platform::CursorShape::kHandPoint);
  if (layout.placing == skin::Placing::kFillsWindow) {
    image->SetAlignClient(true);
    image->SetStretch(true);
  }
  return image;
}

std::span<platform::TImage*> MainWindow::ImagesOf(skin::Element element) {
  using skin::Element;
  switch (element) {
    case Element::kBackground:
      return {&images_.background, 1};
    case Element::kPlay:
      return {&images_.play, 1};
    case Element::kPause:
      return {&images_.pause, 1};
    case Element::kStop:
      return {&images_.stop, 1};
    case Element::kBack:
      return {&images_.back, 1};
    case Element::kHelp:
      return {&images_.help, 1};
    case Element::kTimeMode:
      return {&images_.time_mode, 1};
    case Element::kTrack:
      return {&images_.track, 1};
    case Element::kThumb:
      return {&images_.thumb, 1};
    case Element::kClose:
      return {&images_.close, 1};
    case Element::kCurrentTime:
      return images_.current_time;
    case Element::kTotalTime:
      return images_.total_time;
    case Element::kSplash:
    case Element::kDigits:
      break;
  }
  return {};
}

skin::SkinButton* MainWindow::ButtonOf(skin::Element element) {
  using skin::Element;
  switch (element) {
    case Element::kPlay:
      return &skinned_->play;
    case Element::kPause:
      return &skinned_->pause;
    case Element::kStop:
      return &skinned_->stop;
    case Element::kBack:
      return &skinned_->back;
    case Element::kTimeMode:
      return &skinned_->time_mode;
    default:
      return nullptr;
  }
}

void MainWindow::BindEvents() {
  using platform::MouseButton;
  using platform::TImage;
  OnShow = [this](TForm*) { menu_->ShowLevel(); };
  OnPaint = [this](TForm*) {
    if (!splash_done_) RunSplash();
  };
  OnClick = [this](TForm*) { menu_->Back(); };
  images_.background->OnMouseMove = [this](TImage*, int, int) { menu_->PointerOverBackground(); };
  images_.play->OnMouseDown = [this](TImage*, MouseButton, int, int) { GetTransport().Play(); };
  images_.pause->OnMouseDown = [this](TImage*, MouseButton, int, int) { GetTransport().Pause(); };
  images_.stop->OnMouseDown = [this](TImage*, MouseButton, int, int) { GetTransport().Stop(); };
  images_.track->OnMouseDown = [this](TImage*, MouseButton, int x, int) { GetSeekTrack().PressTrack(x); };
  images_.thumb->OnMouseDown = [this](TImage*, MouseButton b, int x, int y) { GetSeekTrack().PressThumb(b, x, y); };
  images_.thumb->OnMouseMove = [this](TImage*, int x, int y) { GetSeekTrack().MoveThumb(x, y); };
  images_.thumb->OnMouseUp = [this](TImage*, MouseButton, int, int) { GetSeekTrack().ReleaseThumb(); };
  images_.time_mode->OnMouseDown = [this](TImage*, MouseButton, int, int) { GetTimes().ToggleMode(); };
  for (int i = 0; i < menu::kSlotCount; ++i) {
    images_.slots[i]->OnClick = [this, i](TImage*) { menu_->Click(i); };
    images_.slots[i]->OnMouseMove = [this, i](TImage*, int, int) { menu_->PointerOverSlot(i); };
  }
  images_.back->OnClick = [this](TImage*) { menu_->Back(); };
  // The pressed look lasts while the button is down, whichever button.
  images_.back->OnMouseDown = [this](TImage*, MouseButton, int, int) { BackButton().Toggle(); };
  images_.back->OnMouseUp = [this](TImage*, MouseButton, int, int) { BackButton().Toggle(); };
  images_.help->OnClick = [this](TImage*) { OpenHelp(); };
  images_.close->OnClick = [this](TImage*) { Application().Terminate(); };
  timer_->OnTimer = [this](platform::TTimer*) { GetTransport().Tick(); };
  menu_->OnChoose = [this](const menu::MenuNode& item) { GetTransport().PlayItem(item.media); };
}

void MainWindow::Create() {
  skin_file_ = std::make_unique<skin::SkinFile>(skin::SkinFile::Load(program_dir_ + "player.ini"));
  const skin::Size size = skin_file_->WindowSize();
  SetWidth(size.width);
  SetHeight(size.height);
  const std::string& background = skin_file_->Picture(skin::Element::kBackground);
  // A missing background is left to the picture check, which reports it in
  // line order with the others.
  if (platform::FileExists(program_dir_ + background)) images_.background->LoadFromFile(program_dir_ + background);
  CheckPictures(*skin_file_);
  skinned_ = std::make_unique<Skinned>(*this, program_dir_, *skin_file_);
  PlaceImages(*skin_file_);
  DrawStartLooks(*skin_file_);
}

// One box per missing file, in line order, each asking the program to end.
void MainWindow::CheckPictures(const skin::SkinFile& file) {
  for (const std::string& name : file.PictureNames()) {
    if (!platform::FileExists(program_dir_ + name)) {
      Application().ShowError(kMissingBefore + program_dir_ + name + kMissingAfter);
      Application().Terminate();
    }
  }
}

// In line order, each image as soon as its two lines are read.
void MainWindow::PlaceImages(const skin::SkinFile& file) {
  for (const skin::ElementLayout& layout : skin::kSkinLayout) {
    if (layout.placing != skin::Placing::kAtPlace) continue;
    const std::span<platform::TImage*> images = ImagesOf(layout.element);
    for (std::size_t i = 0; i < images.size(); ++i) {
      PlaceImage(images[i], file.PlaceOf(layout.element, static_cast<int>(i)));
    }
  }
}

// Every image takes the size of the picture it shows first, which fixes its
// surface for the run; a button takes its state with it. Drawn in line
// order, so the first picture that fails is the first in the file.
void MainWindow::DrawStartLooks(const skin::SkinFile& file) {
  for (const skin::ElementLayout& layout : skin::kSkinLayout) {
    if (layout.placing == skin::Placing::kNoImage || layout.placing == skin::Placing::kFillsWindow) continue;
    if (skin::SkinButton* button = ButtonOf(layout.element)) {
      button->SetActive(layout.first_look == skin::kActiveLook);
      continue;
    }
    const auto picture = skinned_->pictures.Get(file.Picture(layout.shows, layout.first_look));
    for (platform::TImage* image : ImagesOf(layout.element)) skin::DrawSized(*image, *picture);
  }
  skinned_->track.Reset();
}

// The main window hides while the splash shows for the skin's time; a splash
// that cannot be shown is reported and the main window comes at once.
void MainWindow::RunSplash() {
  platform::TApplication& application = Application();
  Hide();
  bool delay = true;
  try {
    if (splash_) splash_->Picture().LoadFromFile(program_dir_ + skin_file_->Picture(skin::Element::kSplash));
  } catch (const std::exception& error) {
    application.HandleException(error);
    delay = false;
  }
  if (delay) {
    application.ProcessMessages();
    try {
      application.GetDisplay().Sleep(skin_file_->SplashTime());
    } catch (const std::exception& error) {
      application.HandleException(error);
    }
  }
  Show();
  BringToFront();
  if (splash_) splash_->Hide();
  splash_done_ = true;
}

void MainWindow::OpenHelp() { platform::ShellOpen(program_dir_ + "Help.html"); }

void MainWindow::Destroy() {
  skinned_.reset();
  skin_file_.reset();
  media_->Close();
}

}  // namespace app
