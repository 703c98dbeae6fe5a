#pragma once
// The picture menu as a plain model: each node has three looks, a place, a
// media file and up to 21 sub-items, which it owns.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "menu/menu_picture.h"

namespace menu {

inline constexpr int kMaxChildren = 21;
// Deepest menu level below the root; the parser refuses deeper menus rather
// than recurse without bound.
inline constexpr int kMaxMenuDepth = 64;

enum class ItemLook { kNormal, kHover, kSelected };

struct MenuNode {
  // By ItemLook; empty where the menu names no picture.
  std::array<MenuPicture, 3> pictures;
  std::string media;  // as the menu names it: relative to the run's base folder
  int left = 0;
  int top = 0;
  MenuNode* parent = nullptr;
  std::vector<std::unique_ptr<MenuNode>> children;

  std::shared_ptr<const platform::Picture> Picture(ItemLook look) const {
    return pictures[static_cast<std::size_t>(look)].Get();
  }
  int Count() const { return static_cast<int>(children.size()); }
  // The child at `index`, or null outside 0..Count()-1.
  const MenuNode* Child(int index) const {
    return index >= 0 && index < Count() ? children[static_cast<std::size_t>(index)].get() : nullptr;
  }
  bool IsLeaf() const { return children.empty(); }
  // Its number among its parent's items, from 1; 0 for the root.
  int Number() const {
    if (!parent) return 0;
    for (int i = 0; i < parent->Count(); ++i) {
      if (parent->Child(i) == this) return i + 1;
    }
    return 0;
  }
};

}  // namespace menu
