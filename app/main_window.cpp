#include "app/main_window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>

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

using skin::Element;

constexpr std::size_t Index(Element element) { return static_cast<std::size_t>(element); }

using Buttons = std::array<std::unique_ptr<skin::SkinButton>, std::size(skin::kSkinLayout)>;

// A button for each element the skin table gives two looks, in line order.
Buttons MakeButtons(const MainWindow& window, const skin::SkinFile& file, skin::PictureCache& pictures) {
  Buttons buttons;
  for (const skin::ElementLayout& layout : skin::kSkinLayout) {
    if (layout.idle_look.empty()) continue;
    buttons[Index(layout.element)] =
        std::make_unique<skin::SkinButton>(*window.Image(layout.element), file.Looks(layout.element), pictures);
  }
  return buttons;
}

static_assert(skin::ImageCount(skin::LayoutOf(Element::kCurrentTime)) == std::tuple_size_v<playback::DigitImages> &&
                  skin::ImageCount(skin::LayoutOf(Element::kTotalTime)) == std::tuple_size_v<playback::DigitImages>,
              "a time display has an image per digit");

// What the pointer does on an element's images.
struct OnElement {
  Element element;
  void (*pressed)(MainWindow&, platform::MouseButton, int x, int y) = nullptr;
  void (*released)(MainWindow&) = nullptr;
  void (*moved)(MainWindow&, int x, int y) = nullptr;
  void (*clicked)(MainWindow&) = nullptr;
};

struct OnKey {
  KeyAction action;
  void (*run)(MainWindow&);
};

}  // namespace

// What the pointer and the keys do: each element's images and each key
// action to the command that does it. The menu's slots are the menu's.
struct MainWindow::Commands {
  // The skin's elements are made by TakeSkin(); before it the window is not
  // shown, so no event reaches them. The menu's come to nothing without one.
  static constexpr OnElement kElements[] = {
      {.element = Element::kBackground,
       .moved =
           [](MainWindow& w, int, int) {
             if (w.menu_) w.menu_->PointerOverBackground();
           }},
      {.element = Element::kPlay,
       .pressed = [](MainWindow& w, platform::MouseButton, int, int) { w.playback_.Play(); }},
      {.element = Element::kPause,
       .pressed = [](MainWindow& w, platform::MouseButton, int, int) { w.playback_.Pause(); }},
      {.element = Element::kStop,
       .pressed = [](MainWindow& w, platform::MouseButton, int, int) { w.playback_.Stop(); }},
      {.element = Element::kTrack,
       .pressed = [](MainWindow& w, platform::MouseButton, int x, int) { w.skinned_->track.PressTrack(x); }},
      {.element = Element::kThumb,
       .pressed = [](MainWindow& w, platform::MouseButton b, int x, int y) { w.skinned_->track.PressThumb(b, x, y); },
       .released = [](MainWindow& w) { w.skinned_->track.ReleaseThumb(); },
       .moved = [](MainWindow& w, int x, int y) { w.skinned_->track.MoveThumb(x, y); }},
      {.element = Element::kTimeMode,
       .pressed = [](MainWindow& w, platform::MouseButton, int, int) { w.skinned_->times.ToggleMode(); }},
      // The pressed look lasts while the button is down, whichever button.
      {.element = Element::kBack,
       .pressed = [](MainWindow& w, platform::MouseButton, int,
                     int) { w.skinned_->buttons[Index(Element::kBack)]->Toggle(); },
       .released = [](MainWindow& w) { w.skinned_->buttons[Index(Element::kBack)]->Toggle(); },
       .clicked =
           [](MainWindow& w) {
             if (w.menu_) w.menu_->Back();
           }},
      {.element = Element::kHelp, .clicked = [](MainWindow& w) { w.Help(); }},
      {.element = Element::kClose, .clicked = [](MainWindow& w) { w.RequestClose(); }},
  };

  // Each key does what the control it stands for does when pressed.
  static constexpr OnKey kKeys[] = {
      {KeyAction::kFocusNext,
       [](MainWindow& w) { w.menu_->MoveFocus(menu::FocusMove::kNext, w.slots_view_->Places()); }},
      {KeyAction::kFocusPrevious,
       [](MainWindow& w) { w.menu_->MoveFocus(menu::FocusMove::kPrevious, w.slots_view_->Places()); }},
      {KeyAction::kFocusLeft,
       [](MainWindow& w) { w.menu_->MoveFocus(menu::FocusMove::kLeft, w.slots_view_->Places()); }},
      {KeyAction::kFocusRight,
       [](MainWindow& w) { w.menu_->MoveFocus(menu::FocusMove::kRight, w.slots_view_->Places()); }},
      {KeyAction::kFocusUp, [](MainWindow& w) { w.menu_->MoveFocus(menu::FocusMove::kUp, w.slots_view_->Places()); }},
      {KeyAction::kFocusDown,
       [](MainWindow& w) { w.menu_->MoveFocus(menu::FocusMove::kDown, w.slots_view_->Places()); }},
      {KeyAction::kChoose, [](MainWindow& w) { w.menu_->ChooseFocused(); }},
      {KeyAction::kBack, [](MainWindow& w) { w.menu_->Back(); }},
      {KeyAction::kPlayPause, [](MainWindow& w) { w.playback_.PlayPause(); }},
      {KeyAction::kPause, [](MainWindow& w) { w.playback_.Pause(); }},
      {KeyAction::kStop, [](MainWindow& w) { w.playback_.Stop(); }},
      {KeyAction::kNext, [](MainWindow& w) { w.menu_->ChooseLeaf(1); }},
      {KeyAction::kPrevious, [](MainWindow& w) { w.menu_->ChooseLeaf(-1); }},
      {KeyAction::kSeekBack, [](MainWindow& w) { w.SeekBy(-kSeekStepMs); }},
      {KeyAction::kSeekForward, [](MainWindow& w) { w.SeekBy(kSeekStepMs); }},
      {KeyAction::kToggleTime, [](MainWindow& w) { w.skinned_->times.ToggleMode(); }},
      {KeyAction::kHelp, [](MainWindow& w) { w.Help(); }},
      {KeyAction::kClose, [](MainWindow& w) { w.RequestClose(); }},
      {KeyAction::kVolumeUp, [](MainWindow& w) { w.StepVolume(1); }},
      {KeyAction::kVolumeDown, [](MainWindow& w) { w.StepVolume(-1); }},
  };

  // As a switch without a default would: no action is left without its
  // command, nor given two.
  static constexpr bool EveryKeyActionOnce() {
    for (int action = static_cast<int>(KeyAction::kNone) + 1; action < kKeyActionCount; ++action) {
      int commands = 0;
      for (const OnKey& on : kKeys) commands += static_cast<int>(on.action) == action;
      if (commands != 1) return false;
    }
    return true;
  }
};

MainWindow::Skinned::Skinned(MainWindow& window, const std::string& folder, const skin::SkinFile& file)
    : pictures(folder),
      buttons(MakeButtons(window, file, pictures)),
      digits(file.Pictures(Element::kDigits), pictures),
      transport(window.playback_, *buttons[Index(Element::kPlay)], *buttons[Index(Element::kPause)],
                *buttons[Index(Element::kStop)]),
      track(window, *window.Image(Element::kTrack), *window.Image(Element::kThumb), window.playback_),
      times(window.DigitImagesOf(Element::kCurrentTime), window.DigitImagesOf(Element::kTotalTime), digits,
            *buttons[Index(Element::kTimeMode)], window.playback_) {}

MainWindow::MainWindow(platform::EventLoop& application, playback::PlaybackModel& playback,
                       platform::ShellOpener& shell, std::string program_dir, WindowPolicy policy)
    : Window(application, "main", kInitialWidth, kInitialHeight),
      playback_(playback),
      help_failures_(application),
      shell_(shell),
      program_dir_(std::move(program_dir)),
      policy_(policy) {
  SetColor(kButtonFace);
  CreateImages();
  BindEvents();
}

MainWindow::~MainWindow() {
  if (menu_) menu_->RemoveObserver(*this);
}

// Bottom to top, as the skin's layout stacks them, the menu's slots at their
// layer.
void MainWindow::CreateImages() {
  for (int layer = 0; layer < skin::kLayerCount; ++layer) {
    if (const skin::ElementLayout* layout = skin::ElementAtLayer(layer)) {
      std::vector<platform::ImageView*>& images = images_[Index(layout->element)];
      for (int i = 0; i < skin::ImageCount(*layout); ++i) images.push_back(CreateImage(*layout, i));
      continue;
    }
    for (int i = 0; i < menu::kSlotCount; ++i) {
      platform::ImageView* slot = AddImage("slot " + std::to_string(i));
      slot->SetTransparent(true);
      slot->SetCursor(platform::CursorShape::kHandPoint);
      slot->SetAutoSize(true);
      slot->SetVisible(false);
      slots_[i] = slot;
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

playback::DigitImages MainWindow::DigitImagesOf(Element element) const {
  playback::DigitImages digits{};
  std::ranges::copy(ImagesOf(element), digits.begin());
  return digits;
}

void MainWindow::BindEvents() {
  for (const OnElement& on : Commands::kElements) {
    platform::ImageView& image = *Image(on.element);
    if (on.pressed) {
      subscriptions_.push_back(image.Pressed().Subscribe(
          [this, run = on.pressed](platform::MouseButton button, int x, int y) { run(*this, button, x, y); }));
    }
    if (on.released) {
      subscriptions_.push_back(
          image.Released().Subscribe([this, run = on.released](platform::MouseButton, int, int) { run(*this); }));
    }
    if (on.moved) {
      subscriptions_.push_back(
          image.PointerMoved().Subscribe([this, run = on.moved](int x, int y) { run(*this, x, y); }));
    }
    if (on.clicked) subscriptions_.push_back(image.Clicked().Subscribe([this, run = on.clicked] { run(*this); }));
  }
  subscriptions_.push_back(KeyPressed().Subscribe([this](const platform::DisplayEvent& key) { HandleKey(key); }));
}

void MainWindow::AttachMenu(menu::MenuModel& menu) {
  slots_view_ = std::make_unique<menu::SlotsView>(menu, slots_);
  subscriptions_.push_back(Shown().Subscribe([&menu] { menu.ShowLevel(); }));
  menu.AddObserver(*this);
  menu_ = &menu;
}

void MainWindow::ItemChosen(const menu::MenuNode& item) { playback_.Choose(item.media); }

void MainWindow::HandleKey(const platform::DisplayEvent& key) {
  static_assert(Commands::EveryKeyActionOnce(), "every key action has one command");
  if (!skinned_ || !menu_) return;
  const KeyAction action = ActionForKey(key);
  for (const OnKey& on : Commands::kKeys) {
    if (on.action == action) on.run(*this);
  }
}

void MainWindow::RequestClose() {
  if (policy_.may_close) Window::RequestClose();
}

// A kiosk's help would open a browser: a way out of it.
void MainWindow::Help() {
  if (policy_.help) OpenHelp();
}

// As the track: nothing while the thumb is hidden.
void MainWindow::SeekBy(int ms) {
  if (Image(Element::kThumb)->Visible()) playback_.SeekTo(static_cast<std::int64_t>(playback_.Position()) + ms);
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
    const std::span<platform::ImageView* const> images = ImagesOf(layout.element);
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
    if (skin::SkinButton* button = skinned_->buttons[Index(layout.element)].get()) {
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
  std::filesystem::path full =
      std::filesystem::absolute(platform::ResolveFileName(program_dir_ + "Help.html"), ignored);
  const std::string page = full.empty() ? program_dir_ + "Help.html" : full.lexically_normal().string();
  const std::string before = "Cannot open the help page \"" + page + "\": ";
  if (!platform::FileExists(page)) {
    Application().ShowError(before + "the file does not exist");
    return;
  }
  shell_.Open(page, [this, post = help_failures_.MakePoster(), before](const std::string& reason) {
    post([this, text = before + reason] { Application().ShowError(text); });
  });
}

void MainWindow::Destroy() { skinned_.reset(); }

}  // namespace app
