#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/player_run.h"
#include "platform/display/sdl/error_box_process.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/media/media_device.h"
#include "platform/shell/shell_open.h"

namespace {

// A command line or skin folder the player cannot use.
constexpr int kUsageStatus = 2;

}  // namespace

int main(int argc, char** argv) {
  if (const auto box_status = platform::ServeErrorBoxRequest(argc, argv)) return *box_status;
  // The settings of the whole process, here and nowhere else.
  platform::UseOneMallocArena();
  platform::NameWindowClass(PLAYER_DESKTOP_ID);
  app::PlayerOptions options;
  platform::ViewMode view;
  try {
    const app::CommandLine line = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action == app::CommandLine::Action::kHelp) {
      std::fputs(app::UsageText().c_str(), stdout);
      return 0;
    }
    if (line.action == app::CommandLine::Action::kVersion) {
      std::fputs(app::VersionText().c_str(), stdout);
      return 0;
    }
    view = app::ViewModeOf(line, std::getenv("GDK_SCALE"));
    options.kiosk = line.kiosk;
    options.idle_seconds = line.idle_seconds;
    if (line.skin_dir.empty()) {
      options.program_dir = platform::ExecutableDir();
      // The menu names its pictures and media relative to the folder the
      // player is started in.
      options.base_folder = platform::WorkingFolder();
    } else {
      options.program_dir = app::SkinFolder(line.skin_dir);
      // A skin's menu names them relative to the skin.
      options.base_folder = options.program_dir;
    }
  } catch (const platform::UsageError& error) {
    std::fprintf(stderr, "player: %s\n%s", error.what(), app::UsageText().c_str());
    return kUsageStatus;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "player: %s\n", error.what());
    return kUsageStatus;
  }
  try {
    auto display = platform::CreateSdlDisplay({"Skin Player", app::AppIconPngs(), true}, view);
    auto media = platform::CreateGstMediaSystem(options.base_folder);
    auto shell = platform::CreateXdgShellOpener();
    options.desktop_controls = true;
    return app::RunPlayer(*display, *media, *shell, options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "player: %s\n", error.what());
    return app::kFaultExitStatus;
  }
}
