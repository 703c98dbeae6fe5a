#include "app/kiosk.h"

namespace app {

Kiosk::Kiosk(platform::EventLoop& application, playback::PlaybackModel& playback, menu::MenuModel& menu,
             int idle_seconds)
    : application_(application),
      playback_(playback),
      menu_(menu),
      idle_ms_(idle_seconds * 1000),
      pointer_rest_(application, [this] { application_.GetDisplay().ShowPointer(false); }),
      idle_(application, [this] { GoBackToTop(); }),
      input_(application.Input().Subscribe([this](const platform::DisplayEvent& event) { Input(event); })) {
  pointer_rest_.StartOnce(kPointerRestMs);
  idle_.StartOnce(idle_ms_);
}

Kiosk::~Kiosk() { application_.GetDisplay().ShowPointer(true); }

void Kiosk::Input(const platform::DisplayEvent& event) {
  if (event.kind == platform::DisplayEvent::Kind::kMouseMove) {
    application_.GetDisplay().ShowPointer(true);
    pointer_rest_.StartOnce(kPointerRestMs);
  }
  idle_.StartOnce(idle_ms_);
}

// As a new visitor would find the player. The idle time starts again only
// with the next input.
void Kiosk::GoBackToTop() {
  playback_.Stop();
  while (menu_.Level().parent) menu_.Back();
}

}  // namespace app
