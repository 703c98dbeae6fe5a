/*
 * Decodes the menu file first and allocates the root after that, so a failed read leaves nothing
 * to free.
 */
#include "menu/menu_loading.h"

#include "menu/coder_decoder.h"

TDer* LoadMenuTree(const std::string& file_name, platform::TForm& owner, const MenuItemObserver& observer) {
  std::string text = ReadCodedFile(file_name);
  TDer* root = new TDer;
  try {
    Init(root, nullptr, text, owner, observer);
  } catch (...) {
    // FreeTree spares the node it is given, so the root is deleted separately.
    FreeTree(root);
    delete root;
    throw;
  }
  return root;
}
