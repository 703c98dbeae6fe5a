#pragma once
// A node of the picture menu: three pictures, a place, a media file and up
// to 21 sub-items. Nodes are built once at start and freed at exit.
#include <cstdint>
#include <string>

#include "platform/ui/image.h"

namespace platform {
class TForm;
}

inline constexpr int kMaxChildren = 21;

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

// Fills `node` from the front of `text` (which loses that group) and builds
// its whole subtree; picture holders are created on `owner`.
void Init(TDer* node, TDer* parent, std::string& text, platform::TForm& owner);
// Releases the node's picture holders and all its descendants, not the node.
void FreeTree(TDer* node);
