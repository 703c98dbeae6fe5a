#include "menu/menu_parser.h"

#include "menu/menu_decoder.h"
#include "menu/menu_grammar.h"
#include "platform/errors.h"
#include "platform/graphics/picture_loader.h"
#include "platform/text/convert.h"

namespace menu {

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

std::string Quoted(std::string text) {
  if (text.size() > kQuotedTextLimit) {
    // Cut before a character, never inside one.
    std::size_t cut = kQuotedTextLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  return "'" + text + "'";
}

// What the child loop may meet after a node's pairs. Text that is not a
// group would be handed over whole, again and again, so it is refused here
// instead of being built as a child that never consumes it.
void CheckNextChild(const MenuNode& node, const std::string& body, int level) {
  std::string rest = body;
  Trim(rest);
  if (!rest.empty() && rest.front() != '[') {
    throw platform::MenuError("Menu text has text after an item that is not a bracketed sub-item: " + Quoted(rest));
  }
  if (node.Count() == kMaxChildren) {
    throw platform::MenuError("Menu item has more than " + std::to_string(kMaxChildren) + " sub-items");
  }
  if (level == kMaxMenuDepth) {
    throw platform::MenuError("Menu is nested deeper than " + std::to_string(kMaxMenuDepth) + " levels");
  }
}

class Parser {
 public:
  Parser(const PictureLoader& load, const MenuItemObserver& observer) : load_(load), observer_(observer) {}

  // Fills `node` from the front of `text` (which loses that group) and
  // builds its whole subtree.
  void Fill(MenuNode& node, std::string& text, int level) {
    std::string body;
    TakeGroup(text, body);
    MenuItemText item;
    for (std::size_t look = 0; look < kPictureKeys; ++look) {
      TakeValue(std::string(kMenuKeys[look]), body, item.pictures[look]);
      if (!item.pictures[look].empty()) node.pictures[look] = load_(item.pictures[look]);
    }
    TakeValue(std::string(kMenuKeys[kMusicKey]), body, item.music);
    node.media = item.music;
    TakeValue(std::string(kMenuKeys[kLeftKey]), body, item.left);
    node.left = platform::StrToInt(item.left);
    TakeValue(std::string(kMenuKeys[kTopKey]), body, item.top);
    node.top = platform::StrToInt(item.top);

    if (observer_) observer_(node, item, level);
    while (!body.empty()) {
      CheckNextChild(node, body, level);
      std::string child_text;
      TakeGroup(body, child_text);
      auto child = std::make_unique<MenuNode>();
      child->parent = &node;
      node.children.push_back(std::move(child));
      Fill(*node.children.back(), child_text, level + 1);
    }
  }

 private:
  const PictureLoader& load_;
  const MenuItemObserver& observer_;
};

}  // namespace

std::shared_ptr<const platform::Picture> LoadMenuPicture(const std::string& name) {
  return LoadMenuPictureFrom({}, name);
}

std::shared_ptr<const platform::Picture> LoadMenuPictureFrom(const std::string& folder, const std::string& name) {
  return std::make_shared<const platform::Picture>(platform::LoadPictureFile(name, folder));
}

void ParseMenuInto(MenuNode& root, std::string text, const PictureLoader& load, const MenuItemObserver& observer) {
  Parser(load, observer).Fill(root, text, 0);
}

std::unique_ptr<MenuNode> ParseMenu(std::string text, const PictureLoader& load, const MenuItemObserver& observer) {
  auto root = std::make_unique<MenuNode>();
  ParseMenuInto(*root, std::move(text), load, observer);
  return root;
}

std::unique_ptr<MenuNode> LoadMenu(const std::string& file_name, const PictureLoader& load,
                                   const MenuItemObserver& observer) {
  return platform::WithContext(platform::ErrorContext::InFile(file_name),
                               [&] { return ParseMenu(ReadMenuText(file_name), load, observer); });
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
  const std::size_t close = MatchBracket(text, 0);
  if (close == std::string::npos) {
    throw platform::MenuError("Menu text has an opening bracket without its closing one");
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

}  // namespace menu
