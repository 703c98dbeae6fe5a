#include <cstdio>
#include <exception>

#include "app/program.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/media/media_device.h"

int main() {
  try {
    auto display = platform::CreateSdlDisplay();
    auto media = platform::CreateGstMediaSystem();
    app::PlayerOptions options;
    options.desktop_controls = true;
    return app::RunPlayer(*display, *media, options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "player: %s\n", error.what());
    return 1;
  }
}
