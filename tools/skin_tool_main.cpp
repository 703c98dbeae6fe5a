// skin-tool: checks a skin, draws it in every state, explains player.ini.
#include <iostream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/media/media_device.h"
#include "tools/skin_tool.h"

int main(int argc, char** argv) {
  // The check opens the menu's media as the player does.
  platform::UseOneMallocArena();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Menu names are read from where the tool is run, as the player reads them
  // from where it is started.
  return skin_tool::RunSkinTool(args, platform::WorkingFolder(), std::cout, std::cerr);
}
