#include "menu/menu_loading.h"

TDer* LoadMenuTree(const std::string&, platform::TForm&) {
  // Until the coded menu is read, the menu is an empty root.
  return new TDer;
}
