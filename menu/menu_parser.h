#pragma once
// The menu text: bracketed groups of "key=value;" pairs (pict1, pict2,
// pict3, music, left, top) followed by the sub-items' groups.
#include <functional>
#include <memory>
#include <string>

#include "menu/menu_node.h"

namespace menu {

// Decodes a picture named by the menu, or takes it to decode later; raises
// the loader's error.
using PictureLoader = std::function<MenuPicture(const std::string& name)>;
// The picture file itself, relative to the working folder.
std::shared_ptr<const platform::Picture> LoadMenuPicture(const std::string& name);
// The same relative to `folder` (with its trailing "/"); an absolute name is
// read as it is, and errors name the picture as the menu does.
std::shared_ptr<const platform::Picture> LoadMenuPictureFrom(const std::string& folder, const std::string& name);

// A node's pairs as the menu text gives them, for tools that show the menu.
struct MenuItemText {
  std::string pictures[3];  // pict1, pict2, pict3
  std::string music;
  std::string left;
  std::string top;
};
// Told of each node once it is filled, before its sub-items are built;
// `level` is 0 for the root.
using MenuItemObserver = std::function<void(const MenuNode& node, const MenuItemText& item, int level)>;

// Builds the tree from the front of `text`, decoding each picture as its pair
// is read, so errors come in the order of the text. Raises MenuError for a
// text it refuses, ConvertError for a place that is not a number, and the
// loader's errors.
std::unique_ptr<MenuNode> ParseMenu(std::string text, const PictureLoader& load,
                                    const MenuItemObserver& observer = nullptr);

// The same into `root`; on failure what was built so far stays there, for
// tools that show how far the text was read.
void ParseMenuInto(MenuNode& root, std::string text, const PictureLoader& load,
                   const MenuItemObserver& observer = nullptr);

// Reads the coded menu file and decodes its text, then parses it. Its
// errors name the file.
std::unique_ptr<MenuNode> LoadMenu(const std::string& file_name, const PictureLoader& load,
                                   const MenuItemObserver& observer = nullptr);

// Cuts the next bracket group off the front of `text` (see menu_parser.cpp).
// Raises MenuError when the opening bracket has no match.
void TakeGroup(std::string& text, std::string& group);
// Takes the value of the pair `key` off the front of `text`.
void TakeValue(const std::string& key, std::string& text, std::string& value);

}  // namespace menu
