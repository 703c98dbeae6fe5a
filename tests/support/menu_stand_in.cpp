/*
 * Builds a one-level menu in memory from media names, then starts an entry by setting the shared
 * SelectedName before the form's private step runs.
 */
#include "support/menu_stand_in.h"

#include "app/player.h"
#include "app/player_state.h"
#include "platform/ui/application.h"

void TForm1TestAccess::PlaySelected(TForm1& form) { form.PlaySelected(); }

namespace testing_support {

void GiveMenuItems(TForm1& form, const std::vector<std::string>& music) {
  TDer* node = form.GetCurrentNode();
  FreeTree(node);
  for (const std::string& name : music) {
    TDer* item = new TDer;  // owned by the tree from here on
    item->Music = name;
    item->Parent = node;
    // Count is both the number of children and the next free index.
    node->Children[node->Count++] = item;
  }
}

void ChooseItem(TForm1& form, int slot) {
  SelectedName = "Image" + std::to_string(slot);
  try {
    TForm1TestAccess::PlaySelected(form);
  } catch (const std::exception& error) {
    form.Application().HandleException(error);
  }
}

}  // namespace testing_support
