#include "menu/der.h"

#include "platform/text/convert.h"
#include "platform/text/errors.h"
#include "platform/ui/form.h"

namespace {

constexpr std::size_t kQuotedTextLimit = 40;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

void Trim(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && IsBlank(text[begin])) ++begin;
  text = text.substr(begin, end - begin);
}

int LevelOf(const TDer* node) {
  int level = 0;
  for (const TDer* up = node->Parent; up; up = up->Parent) ++level;
  return level;
}

platform::TImage* NewPictureHolder(platform::TForm& owner) { return owner.AddImage(""); }

void LoadIfNamed(platform::TImage* holder, const std::string& file_name) {
  if (!file_name.empty()) holder->LoadFromFile(file_name);
}

std::string Quoted(std::string text) {
  if (text.size() > kQuotedTextLimit) text = text.substr(0, kQuotedTextLimit) + "...";
  return "'" + text + "'";
}

// What the child loop may meet after a node's pairs. Text that is not a
// group would be handed over whole, again and again, so it is refused here
// instead of being built as a child that never consumes it.
void CheckNextChild(const TDer& node, const std::string& body, int level) {
  std::string rest = body;
  Trim(rest);
  if (!rest.empty() && rest.front() != '[') {
    throw platform::EMenuError("Menu text has text after an item that is not a bracketed sub-item: " +
                               Quoted(rest));
  }
  if (node.Count == kMaxChildren) {
    throw platform::EMenuError("Menu item has more than " + std::to_string(kMaxChildren) + " sub-items");
  }
  if (level == kMaxMenuDepth) {
    throw platform::EMenuError("Menu is nested deeper than " + std::to_string(kMaxMenuDepth) + " levels");
  }
}

}  // namespace

void Init(TDer* node, TDer* parent, std::string& text, platform::TForm& owner, const MenuItemObserver& observer) {
  node->Parent = parent;
  node->NormalImage = NewPictureHolder(owner);
  node->HoverImage = NewPictureHolder(owner);
  node->SelectedImage = NewPictureHolder(owner);
  for (platform::TImage* holder : {node->NormalImage, node->HoverImage, node->SelectedImage}) {
    holder->SetVisible(false);
    holder->SetTransparent(true);
  }

  std::string body;
  TakeGroup(text, body);
  MenuItemText item;
  TakeValue("pict1", body, item.pictures[0]);
  LoadIfNamed(node->NormalImage, item.pictures[0]);
  TakeValue("pict2", body, item.pictures[1]);
  LoadIfNamed(node->HoverImage, item.pictures[1]);
  TakeValue("pict3", body, item.pictures[2]);
  LoadIfNamed(node->SelectedImage, item.pictures[2]);
  TakeValue("music", body, item.music);
  node->Music = item.music;
  TakeValue("left", body, item.left);
  node->Left = platform::StrToInt(item.left);
  TakeValue("top", body, item.top);
  node->Top = platform::StrToInt(item.top);

  const int level = LevelOf(node);
  if (observer) observer(*node, item, level);
  while (!body.empty()) {
    CheckNextChild(*node, body, level);
    std::string child_text;
    TakeGroup(body, child_text);
    TDer* child = new TDer;
    // Counted before it is built, so a failure inside leaves it to FreeTree.
    node->Children[node->Count++] = child;
    Init(child, node, child_text, owner, observer);
  }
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

// Trims `text`; a text that begins with "[" gives the inside of that group
// and keeps what follows its matching "]". Every bracket counts, also those
// inside values. "[]" is no group: the whole text is handed over.
void TakeGroup(std::string& text, std::string& group) {
  Trim(text);
  if (text.empty() || text.front() != '[') {
    group = text;
    return;
  }
  std::size_t depth = 0;
  std::size_t close = std::string::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      ++depth;
    } else if (text[i] == ']' && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close == std::string::npos) {
    throw platform::EMenuError("Menu text has an opening bracket without its closing one");
  }
  if (close == 1) {
    group = text;
    text.clear();
    return;
  }
  group = text.substr(1, close - 1);
  text.erase(0, close + 1);
}

// The key and the first "=" are deleted wherever they stand; the value is
// always what stands first, up to the first ";".
void TakeValue(const std::string& key, std::string& text, std::string& value) {
  if (const std::size_t at = text.find(key); at != std::string::npos) text.erase(at, key.size());
  if (const std::size_t at = text.find('='); at != std::string::npos) text.erase(at, 1);
  const std::size_t end = text.find(';');
  if (end == std::string::npos) {
    value.clear();
    return;
  }
  value = text.substr(0, end);
  text.erase(0, end + 1);
}
