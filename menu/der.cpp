#include "menu/der.h"

#include "platform/ui/form.h"

void Init(TDer* node, TDer* parent, std::string&, platform::TForm&) {
  // The menu text is not read yet: every tree is an empty root.
  node->Parent = parent;
}

void FreeTree(TDer* node) {
  for (platform::TImage* holder : {node->NormalImage, node->HoverImage, node->SelectedImage}) {
    if (holder) holder->Owner().RemoveImage(holder);
  }
  node->NormalImage = node->HoverImage = node->SelectedImage = nullptr;
  for (int i = 0; i < node->Count; ++i) {
    FreeTree(node->Children[i]);
    delete node->Children[i];
    node->Children[i] = nullptr;
  }
  node->Count = 0;
}
