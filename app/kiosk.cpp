#include "app/kiosk.h"

namespace app {

Kiosk::Kiosk(platform::EventLoop& application, playback::PlaybackModel& playback, menu::MenuModel& menu,
             platform::ImageView& help, int idle_seconds)
    : application_(application),
      playback_(playback),
      menu_(menu),
      idle_ms_(idle_seconds * 1000),
      pointer_rest_(application),
      idle_(application) {
  // Only the system (SIGTERM, SIGINT) ends a kiosk.
  application_.MayClose = [] { return false; };
  // The help page would open a browser: a way out of the kiosk.
  help.OnClick = nullptr;
  application_.OnInput = [this](const platform::DisplayEvent& event) { Input(event); };
  pointer_rest_.OnTimer = [this](platform::Timer*) { application_.GetDisplay().ShowPointer(false); };
  idle_.OnTimer = [this](platform::Timer*) { GoBackToTop(); };
  pointer_rest_.StartOnce(kPointerRestMs);
  idle_.StartOnce(idle_ms_);
}

Kiosk::~Kiosk() {
  application_.OnInput = nullptr;
  application_.MayClose = nullptr;
  application_.GetDisplay().ShowPointer(true);
}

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
