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

// The picture file at the path was not found and the program will be closed.
const char kMissingBefore[] = "графический файл по пути ";
const char kMissingAfter[] = " не найден приложение будет закрыто";

void PlaceImage(platform::TImage* image, const skin::Place& place) {
  image->SetLeft(place.left);
  image->SetTop(place.top);
}

}  // namespace

MainWindow::Skinned::Skinned(MainWindow& window, const std::string& folder, const skin::SkinPictures& names)
    : pictures(folder),
      play(*window.images_.play, names.play, pictures),
      pause(*window.images_.pause, names.pause, pictures),
      stop(*window.images_.stop, names.stop, pictures),
      back(*window.images_.back, names.back, pictures),
      time_mode(*window.images_.time_mode, names.time_mode, pictures),
      digits(names.digits, pictures),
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

void MainWindow::CreateImages() {
  auto skin_image = [this](const std::string& name, bool hand) {
    platform::TImage* image = AddImage(name);
    image->SetTransparent(true);
    if (hand) image->SetCursor(platform::CursorShape::kHandPoint);
    return image;
  };
  images_.background = AddImage("background");
  images_.background->SetAlignClient(true);
  images_.background->SetStretch(true);
  images_.play = skin_image("play", true);
  images_.pause = skin_image("pause", true);
  images_.stop = skin_image("stop", true);
  images_.track = skin_image("track", true);
  images_.thumb = skin_image("thumb", true);
  for (int i = 0; i < 6; ++i) images_.current_time[i] = skin_image("current time " + std::to_string(i), false);
  for (int i = 0; i < 6; ++i) images_.total_time[i] = skin_image("total time " + std::to_string(i), false);
  images_.time_mode = skin_image("time mode", true);
  for (int i = 0; i < menu::kSlotCount; ++i) {
    platform::TImage* slot = skin_image("slot " + std::to_string(i), true);
    slot->SetAutoSize(true);
    slot->SetVisible(false);
    images_.slots[i] = slot;
  }
  images_.back = skin_image("back", true);
  images_.help = skin_image("help", true);
  images_.close = AddImage("close");
  images_.close->SetCursor(platform::CursorShape::kHandPoint);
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
  const skin::SkinPictures pictures = skin_file_->Pictures();
  // A missing background is left to the picture check, which reports it in
  // line order with the others.
  if (platform::FileExists(program_dir_ + pictures.background)) {
    images_.background->LoadFromFile(program_dir_ + pictures.background);
  }
  CheckPictures(*skin_file_);
  skinned_ = std::make_unique<Skinned>(*this, program_dir_, pictures);
  PlaceImages(skin_file_->Places());
  DrawStartLooks(pictures);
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

void MainWindow::PlaceImages(const skin::SkinPlaces& places) {
  PlaceImage(images_.play, places.play);
  PlaceImage(images_.pause, places.pause);
  PlaceImage(images_.stop, places.stop);
  PlaceImage(images_.back, places.back);
  PlaceImage(images_.help, places.help);
  PlaceImage(images_.time_mode, places.time_mode);
  PlaceImage(images_.track, places.track);
  PlaceImage(images_.close, places.close);
  for (int i = 0; i < 6; ++i) PlaceImage(images_.current_time[i], places.current_time[i]);
  for (int i = 0; i < 6; ++i) PlaceImage(images_.total_time[i], places.total_time[i]);
}

void MainWindow::DrawStartLooks(const skin::SkinPictures& pictures) {
  skin::PictureCache& cache = skinned_->pictures;
  skinned_->transport.ShowStart();
  skinned_->back.SetActive(false);
  skin::DrawSized(*images_.help, *cache.Get(pictures.help));
  skinned_->time_mode.SetActive(false);
  skin::DrawSized(*images_.track, *cache.Get(pictures.track));
  skin::DrawSized(*images_.thumb, *cache.Get(pictures.thumb));
  skin::DrawSized(*images_.close, *cache.Get(pictures.close));
  skinned_->track.Reset();
  skinned_->times.ShowStart();
}

// The main window hides while the splash shows for the skin's time; a splash
// that cannot be shown is reported and the main window comes at once.
void MainWindow::RunSplash() {
  platform::TApplication& application = Application();
  Hide();
  bool delay = true;
  try {
    if (splash_) splash_->Picture().LoadFromFile(program_dir_ + skin_file_->Pictures().splash);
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
