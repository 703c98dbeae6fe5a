#pragma once
// Choosing menu items in tests without a menu file: items are hung under the
// main window's current node by hand and started the way a slot click does.
#include <string>
#include <vector>

class TForm1;

// Reaches the main window's private steps; defined in tests only.
struct TForm1TestAccess {
  static void PlaySelected(TForm1& form);
};

namespace testing_support {

// Replaces the children of the current node by items with these media files.
void GiveMenuItems(TForm1& form, const std::vector<std::string>& music);
// Sets SelectedName to "Image<slot>" and starts the item; an error goes to the
// default error handler, as from the slot's click.
void ChooseItem(TForm1& form, int slot);

}  // namespace testing_support
