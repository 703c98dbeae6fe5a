#pragma once
// A node of the picture menu: three pictures, a place, a media file and up
// to 21 sub-items. Nodes are built once at start and freed at exit.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/image.h"

namespace platform {
class TForm;
}

inline constexpr int kMaxChildren = 21;
// Deepest menu level below the root; the builder refuses deeper menus rather
// than recurse without bound.
inline constexpr int kMaxMenuDepth = 64;

struct TDer {
  platform::TImage* NormalImage = nullptr;    // picture holders: hidden images of the main window
  platform::TImage* HoverImage = nullptr;
  platform::TImage* SelectedImage = nullptr;
  std::string Music;
  std::int32_t Top = 0;
  std::int32_t Left = 0;
  std::int32_t Count = 0;
  TDer* Parent = nullptr;
  TDer* Children[kMaxChildren] = {};
};

// A node's pairs as the menu text gives them, for tools that show the menu.
struct MenuItemText {
  std::string pictures[3];  // pict1, pict2, pict3
  std::string music;
  std::string left;
  std::string top;
};
// Told of each node once it is filled, before its sub-items are built;
// `level` is 0 for the root.
using MenuItemObserver = std::function<void(const TDer& node, const MenuItemText& item, int level)>;

// Fills `node` from the front of `text` (which loses that group) and builds
// its whole subtree; picture holders are created on `owner`. On failure the
// partial subtree stays in place with Count matching the children stored, so
// that FreeTree releases exactly what was built.
void Init(TDer* node, TDer* parent, std::string& text, platform::TForm& owner,
          const MenuItemObserver& observer = nullptr);
// Releases the node's picture holders and all its descendants, not the node.
void FreeTree(TDer* node);

// Cuts the next bracket group off the front of `text` (see der.cpp).
// Raises EMenuError when the opening bracket has no match.
void TakeGroup(std::string& text, std::string& group);
// Takes the value of the pair `key` off the front of `text`.
void TakeValue(const std::string& key, std::string& text, std::string& value);
