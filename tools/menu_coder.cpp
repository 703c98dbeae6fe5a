// menu-coder: codes menu texts into the player's tree.ini and checks them.
#include <iostream>
#include <string>
#include <vector>

#include "tools/menu_coder_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return menu::RunMenuCoder(args, std::cout, std::cerr);
}
