#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/view.h"

namespace platform {

// The real windows, through SDL2's software window surfaces (no OpenGL: we
// composite in software already, and loading GL costs start-up time and memory).
std::unique_ptr<Display> CreateSdlDisplay();

// The class of every window SDL makes in this process (X11's WM_CLASS,
// Wayland's app id); one the user set is kept. SDL reads it from the
// environment when its video starts, so main() calls this before the display
// is made.
void NameWindowClass(const std::string& app_id);

// How the desktop names the program's windows: their title and their icon in
// several sizes.
struct WindowIdentity {
  std::string title;
  std::vector<std::span<const std::uint8_t>> icon_pngs;
  // Error boxes shown by a copy of the program (whose main() starts with
  // ServeErrorBoxRequest), so the windows live on under them; otherwise a
  // box holds the GUI thread until it goes.
  bool boxes_in_own_process = false;
};
// Every window shown as `mode` says: its events and screen points stay in the
// program's pixels.
std::unique_ptr<Display> CreateSdlDisplay(const WindowIdentity& identity, const ViewMode& mode = {});

}  // namespace platform
