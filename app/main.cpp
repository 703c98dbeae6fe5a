#include <cstdio>
#include <exception>

#include "app/player_run.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/files/files.h"
#include "platform/media/media_device.h"
#include "platform/shell/shell_open.h"

int main() {
  try {
    auto display = platform::CreateSdlDisplay();
    auto media = platform::CreateGstMediaSystem();
    auto shell = platform::CreateXdgShellOpener();
    app::PlayerOptions options;
    options.program_dir = platform::ExecutableDir();
    options.desktop_controls = true;
    return app::RunPlayer(*display, *media, *shell, options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "player: %s\n", error.what());
    return 1;
  }
}
