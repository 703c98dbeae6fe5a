#pragma once
// SDL 2 gives the X11 Pause media key the code of the Play key, so a window
// could not tell "pause" from "play/pause". The key's own X symbol, seen in
// the window system's raw event just before SDL's key event, tells them apart.
#include <SDL.h>

namespace platform {

// Asks SDL for the raw X events (the x11 video driver only).
void WatchX11MediaKeys();

// True when the raw event `event` (an SDL_SYSWMEVENT) is a press of the
// X11 Pause media key.
bool IsX11PauseKey(const SDL_SysWMEvent& event);

}  // namespace platform
