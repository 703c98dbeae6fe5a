#include "app/main_window.h"

#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "platform/ui/application.h"

namespace app {

namespace {

// The size the window has until the skin gives its own.
constexpr int kInitialWidth = 612;
constexpr int kInitialHeight = 393;
constexpr std::uint32_t kButtonFace = 0xF0F0F0;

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
      transport(window.playback_, play, pause, stop),
      track(window, *window.images_.track, *window.images_.thumb, window.playback_),
      times(window.images_.current_time, window.images_.total_time, digits, time_mode, window.playback_) {}

MainWindow::MainWindow(platform::TApplication& application, playback::PlaybackModel& playback,
                       platform::ShellOpener& shell, std::string program_dir)
    : TForm(application, "main", kInitialWidth, kInitialHeight),
      playback_(playback),
      shell_(shell),
      program_dir_(std::move(program_dir)) {
  Color = kButtonFace;
  mailbox_->application = &application;
  CreateImages();
  BindEvents();
}

MainWindow::~MainWindow() {
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->application = nullptr;
}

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

// The skin's elements are made by TakeSkin(); before it the window is not
// shown, so no event reaches them.
void MainWindow::BindEvents() {
  using platform::MouseButton;
  using platform::TImage;
  images_.play->OnMouseDown = [this](TImage*, MouseButton, int, int) { playback_.Play(); };
  images_.pause->OnMouseDown = [this](TImage*, MouseButton, int, int) { playback_.Pause(); };
  images_.stop->OnMouseDown = [this](TImage*, MouseButton, int, int) { playback_.Stop(); };
  images_.track->OnMouseDown = [this](TImage*, MouseButton, int x, int) { skinned_->track.PressTrack(x); };
  images_.thumb->OnMouseDown = [this](TImage*, MouseButton b, int x, int y) { skinned_->track.PressThumb(b, x, y); };
  images_.thumb->OnMouseMove = [this](TImage*, int x, int y) { skinned_->track.MoveThumb(x, y); };
  images_.thumb->OnMouseUp = [this](TImage*, MouseButton, int, int) { skinned_->track.ReleaseThumb(); };
  images_.time_mode->OnMouseDown = [this](TImage*, MouseButton, int, int) { skinned_->times.ToggleMode(); };
  // The pressed look lasts while the button is down, whichever button.
  images_.back->OnMouseDown = [this](TImage*, MouseButton, int, int) { skinned_->back.Toggle(); };
  images_.back->OnMouseUp = [this](TImage*, MouseButton, int, int) { skinned_->back.Toggle(); };
  images_.help->OnClick = [this](TImage*) { OpenHelp(); };
  images_.close->OnClick = [this](TImage*) { Application().Terminate(); };
}

void MainWindow::AttachMenu(menu::MenuNavigation& menu) {
  using platform::TImage;
  OnShow = [&menu](TForm*) { menu.ShowLevel(); };
  images_.background->OnMouseMove = [&menu](TImage*, int, int) { menu.PointerOverBackground(); };
  for (int i = 0; i < menu::kSlotCount; ++i) {
    images_.slots[i]->OnClick = [&menu, i](TImage*) { menu.Click(i); };
    images_.slots[i]->OnMouseMove = [&menu, i](TImage*, int, int) { menu.PointerOverSlot(i); };
  }
  images_.back->OnClick = [&menu](TImage*) { menu.Back(); };
  menu.OnChoose = [this](const menu::MenuNode& item) { playback_.Choose(item.media); };
}

void MainWindow::TakeSkin(const skin::SkinPictures& pictures, const skin::SkinPlaces& places) {
  skinned_ = std::make_unique<Skinned>(*this, program_dir_, pictures);
  PlaceImages(places);
  DrawStartLooks(pictures);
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
  skinned_->transport.Show();
  skinned_->back.SetActive(false);
  skin::DrawSized(*images_.help, *cache.Get(pictures.help));
  skinned_->time_mode.SetActive(false);
  skin::DrawSized(*images_.track, *cache.Get(pictures.track));
  skin::DrawSized(*images_.thumb, *cache.Get(pictures.thumb));
  skin::DrawSized(*images_.close, *cache.Get(pictures.close));
  skinned_->track.Reset();
  skinned_->times.ShowStart();
}

// A help page that cannot be shown is said in a box, as the person pressed
// for it, and on standard error.
void MainWindow::OpenHelp() {
  std::error_code ignored;  // a working folder that has gone leaves the name as it is
  std::filesystem::path full = std::filesystem::absolute(platform::ResolveFileName(program_dir_ + "Help.html"), ignored);
  const std::string page = full.empty() ? program_dir_ + "Help.html" : full.lexically_normal().string();
  const std::string before = "Cannot open the help page \"" + page + "\": ";
  if (!platform::FileExists(page)) {
    Application().ShowError(before + "the file does not exist");
    return;
  }
  shell_.Open(page, [mailbox = mailbox_, before](const std::string& reason) {
    std::lock_guard lock(mailbox->mutex);
    if (!mailbox->application) return;
    platform::TApplication* application = mailbox->application;
    application->Post([mailbox, application, text = before + reason] {
      if (mailbox->application) application->ShowError(text);
    });
  });
}

void MainWindow::Destroy() { skinned_.reset(); }

}  // namespace app
