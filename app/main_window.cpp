#include "app/main_window.h"

#include <filesystem>
#include <string>

#include <cmath>

#include "app/key_map.h"
#include "platform/files/files.h"
#include "platform/ui/event_loop.h"

namespace app {

namespace {

// The size the window has until the skin gives its own.
constexpr int kInitialWidth = 612;
constexpr int kInitialHeight = 393;
constexpr std::uint32_t kButtonFace = 0xF0F0F0;
// The keyboard's seek, in ms.
constexpr int kSeekStepMs = 5'000;

void PlaceImage(platform::ImageView* image, const skin::Place& place) {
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
      transport(window.playback_, play, pause, stop),
      track(window, *window.images_.track, *window.images_.thumb, window.playback_),
      times(window.images_.current_time, window.images_.total_time, digits, time_mode, window.playback_) {}

MainWindow::MainWindow(platform::EventLoop& application, playback::PlaybackModel& playback,
                       platform::ShellOpener& shell, std::string program_dir)
    : Window(application, "main", kInitialWidth, kInitialHeight),
      playback_(playback),
      shell_(shell),
      program_dir_(std::move(program_dir)) {
  Color = kButtonFace;
  mailbox_->application = &application;
  CreateImages();
  BindEvents();
}

MainWindow::~MainWindow() {
  if (menu_) menu_->RemoveObserver(*this);
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->application = nullptr;
}

// Bottom to top, as the skin's layout stacks them, the menu's slots at their
// layer.
void MainWindow::CreateImages() {
  for (int layer = 0; layer < skin::kLayerCount; ++layer) {
    if (const skin::ElementLayout* layout = skin::ElementAtLayer(layer)) {
      const std::span<platform::ImageView*> images = ImagesOf(layout->element);
      for (std::size_t i = 0; i < images.size(); ++i) images[i] = CreateImage(*layout, static_cast<int>(i));
      continue;
    }
    for (int i = 0; i < menu::kSlotCount; ++i) {
      platform::ImageView* slot = AddImage("slot " + std::to_string(i));
      slot->SetTransparent(true);
      slot->SetCursor(platform::CursorShape::kHandPoint);
      slot->SetAutoSize(true);
      slot->SetVisible(false);
      images_.slots[i] = slot;
    }
  }
}

platform::ImageView* MainWindow::CreateImage(const skin::ElementLayout& layout, int index) {
  platform::ImageView* image = AddImage(skin::ImageName(layout, index));
  if (layout.transparent) image->SetTransparent(true);
  if (layout.hand) image->SetCursor(platform::CursorShape::kHandPoint);
  if (layout.placing == skin::Placing::kFillsWindow) {
    image->SetFillsWindow(true);
    image->SetStretch(true);
  }
  return image;
}

std::span<platform::ImageView*> MainWindow::ImagesOf(skin::Element element) {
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

// The skin's elements are made by TakeSkin(); before it the window is not
// shown, so no event reaches them.
void MainWindow::BindEvents() {
  using platform::MouseButton;
  using platform::ImageView;
  images_.play->OnMouseDown = [this](ImageView*, MouseButton, int, int) { playback_.Play(); };
  images_.pause->OnMouseDown = [this](ImageView*, MouseButton, int, int) { playback_.Pause(); };
  images_.stop->OnMouseDown = [this](ImageView*, MouseButton, int, int) { playback_.Stop(); };
  images_.track->OnMouseDown = [this](ImageView*, MouseButton, int x, int) { skinned_->track.PressTrack(x); };
  images_.thumb->OnMouseDown = [this](ImageView*, MouseButton b, int x, int y) { skinned_->track.PressThumb(b, x, y); };
  images_.thumb->OnMouseMove = [this](ImageView*, int x, int y) { skinned_->track.MoveThumb(x, y); };
  images_.thumb->OnMouseUp = [this](ImageView*, MouseButton, int, int) { skinned_->track.ReleaseThumb(); };
  images_.time_mode->OnMouseDown = [this](ImageView*, MouseButton, int, int) { skinned_->times.ToggleMode(); };
  // The pressed look lasts while the button is down, whichever button.
  images_.back->OnMouseDown = [this](ImageView*, MouseButton, int, int) { skinned_->back.Toggle(); };
  images_.back->OnMouseUp = [this](ImageView*, MouseButton, int, int) { skinned_->back.Toggle(); };
  images_.help->OnClick = [this](ImageView*) { OpenHelp(); };
  images_.close->OnClick = [this](ImageView*) { Application().RequestClose(); };
}

void MainWindow::AttachMenu(menu::MenuModel& menu) {
  using platform::ImageView;
  slots_view_ = std::make_unique<menu::SlotsView>(menu, images_.slots);
  OnShow = [&menu](Window*) { menu.ShowLevel(); };
  images_.background->OnMouseMove = [&menu](ImageView*, int, int) { menu.PointerOverBackground(); };
  images_.back->OnClick = [&menu](ImageView*) { menu.Back(); };
  menu.AddObserver(*this);
  menu_ = &menu;
  OnKeyDown = [this](platform::Window*, const platform::DisplayEvent& key) { HandleKey(key); };
}

void MainWindow::ItemChosen(const menu::MenuNode& item) { playback_.Choose(item.media); }

// Each key does what the control it stands for does when pressed.
void MainWindow::HandleKey(const platform::DisplayEvent& key) {
  if (!skinned_ || !menu_) return;
  const KeyAction action = ActionForKey(key);
  switch (action) {
    case KeyAction::kNone:
      break;
    case KeyAction::kFocusNext:
      menu_->MoveFocus(menu::FocusMove::kNext, slots_view_->Places());
      break;
    case KeyAction::kFocusPrevious:
      menu_->MoveFocus(menu::FocusMove::kPrevious, slots_view_->Places());
      break;
    case KeyAction::kFocusLeft:
      menu_->MoveFocus(menu::FocusMove::kLeft, slots_view_->Places());
      break;
    case KeyAction::kFocusRight:
      menu_->MoveFocus(menu::FocusMove::kRight, slots_view_->Places());
      break;
    case KeyAction::kFocusUp:
      menu_->MoveFocus(menu::FocusMove::kUp, slots_view_->Places());
      break;
    case KeyAction::kFocusDown:
      menu_->MoveFocus(menu::FocusMove::kDown, slots_view_->Places());
      break;
    case KeyAction::kChoose:
      menu_->ChooseFocused();
      break;
    case KeyAction::kBack:
      menu_->Back();
      break;
    case KeyAction::kPlayPause:
      playback_.PlayPause();
      break;
    case KeyAction::kPause:
      playback_.Pause();
      break;
    case KeyAction::kStop:
      playback_.Stop();
      break;
    case KeyAction::kNext:
      menu_->ChooseLeaf(1);
      break;
    case KeyAction::kPrevious:
      menu_->ChooseLeaf(-1);
      break;
    case KeyAction::kSeekBack:
    case KeyAction::kSeekForward:
      // As the track: nothing while the thumb is hidden.
      if (images_.thumb->Visible()) {
        const int step = action == KeyAction::kSeekBack ? -kSeekStepMs : kSeekStepMs;
        playback_.SeekTo(static_cast<std::int64_t>(playback_.Position()) + step);
      }
      break;
    case KeyAction::kToggleTime:
      skinned_->times.ToggleMode();
      break;
    case KeyAction::kHelp:
      // As the help button, which a kiosk takes away.
      if (images_.help->OnClick) images_.help->OnClick(images_.help);
      break;
    case KeyAction::kClose:
      Application().RequestClose();
      break;
    case KeyAction::kVolumeUp:
      StepVolume(1);
      break;
    case KeyAction::kVolumeDown:
      StepVolume(-1);
      break;
  }
}

// In whole percent, so ten steps from silence are exactly full.
void MainWindow::StepVolume(int tenths) {
  playback_.SetVolume(std::round(playback_.Volume() * 100 + tenths * 10) / 100);
}

void MainWindow::TakeSkin(const skin::SkinFile& file) {
  skinned_ = std::make_unique<Skinned>(*this, program_dir_, file);
  PlaceImages(file);
  DrawStartLooks(file);
}

// In line order, each image as soon as its two lines are read.
void MainWindow::PlaceImages(const skin::SkinFile& file) {
  for (const skin::ElementLayout& layout : skin::kSkinLayout) {
    if (layout.placing != skin::Placing::kAtPlace) continue;
    const std::span<platform::ImageView*> images = ImagesOf(layout.element);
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
    for (platform::ImageView* image : ImagesOf(layout.element)) skin::DrawSized(*image, *picture);
  }
  skinned_->track.Reset();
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
    platform::EventLoop* application = mailbox->application;
    application->Post([mailbox, application, text = before + reason] {
      if (mailbox->application) application->ShowError(text);
    });
  });
}

void MainWindow::Destroy() { skinned_.reset(); }

}  // namespace app
