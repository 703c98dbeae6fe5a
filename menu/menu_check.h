#pragma once
// The menu text checked for its author. The player's own parser decides
// whether the text is refused, so the tools refuse exactly what the player
// refuses; the review (menu_review.h) says where and what was expected.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/menu_parser.h"
#include "menu/menu_review.h"

namespace menu {

struct MenuNote {
  bool error;                      // false for a warning
  std::optional<TextPlace> place;  // none when only the player's message is known
  std::string message;
};

struct MenuCheck {
  std::unique_ptr<MenuNode> tree;  // as the player builds it; null when it refuses the text
  std::vector<MenuNote> notes;     // in the order of the text

  bool Refused() const { return !tree; }
};

// Parses `text` as the player does, with `load` for the pictures, and
// reviews it. When the player refuses the text, every mistake the review
// found is an error (and a failing picture is placed at its name); when the
// review found none, the player's message stands alone as the error. What
// the player accepts gives warnings only.
MenuCheck CheckMenuText(const std::string& text, const PictureLoader& load, const MenuItemObserver& observer = nullptr);

}  // namespace menu
