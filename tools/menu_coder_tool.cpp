#include "tools/menu_coder_tool.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "menu/menu_decoder.h"
#include "menu/menu_encoder.h"
#include "menu/menu_parser.h"
#include "platform/errors.h"
#include "tools/tool_text.h"

namespace menu {

namespace {

constexpr char kUsage[] =
    "usage: menu-coder encode MENU.txt tree.ini   code a menu text (UTF-8 or Windows-1251) into a menu file\n"
    "       menu-coder decode [--raw] tree.ini    print the menu text of a menu file in UTF-8\n"
    "                                             (--raw: the bytes it stores, as they are)\n"
    "       menu-coder check tree.ini             build the menu as the player does and list it\n";

// A failure of the tool's own file handling.
class ToolError : public platform::Exception {
 public:
  using platform::Exception::Exception;
};

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError("cannot read " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ToolError("cannot read " + path);
  return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // leave no half-written menu behind
    throw ToolError("cannot write " + path);
  }
}

using tool_text::Quoted;

struct ListedItem {
  const MenuNode* node;
  MenuItemText text;
  int level;
};

void ListItem(const ListedItem& item, std::ostream& out) {
  out << std::string(static_cast<std::size_t>(item.level) * 2, ' ');
  out << (item.node->parent ? std::to_string(item.node->Number()) : std::string("menu"));
  out << "  pictures " << Quoted(item.text.pictures[0]) << " " << Quoted(item.text.pictures[1]) << " "
      << Quoted(item.text.pictures[2]);
  out << "  at " << item.node->left << "," << item.node->top;
  if (!item.node->IsLeaf()) {
    out << "  " << item.node->Count() << (item.node->Count() == 1 ? " item" : " items");
  } else {
    out << "  plays " << Quoted(item.node->media);
  }
  out << "\n";
}

void Encode(const std::string& menu_path, const std::string& coded_path) {
  WriteWholeFile(coded_path, MakeCodedFile(MenuTextToStore(ReadWholeFile(menu_path))));
}

void Decode(const std::string& coded_path, bool raw, std::ostream& out) {
  out << (raw ? ReadCodedFile(coded_path) : ReadMenuText(coded_path));
}

// Builds the tree as the player does, pictures decoded, so it meets the same
// errors in the same order; no window is needed for that.
void Check(const std::string& coded_path, std::ostream& out) {
  std::vector<ListedItem> items;
  auto record = [&items](const MenuNode& node, const MenuItemText& text, int level) {
    items.push_back({&node, text, level});
  };
  const auto root = LoadMenu(coded_path, LoadMenuPicture, record);
  for (const ListedItem& item : items) ListItem(item, out);
}

}  // namespace

int RunMenuCoder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string command = args.empty() ? "" : args[0];
  if (args.size() == 1 && (command == "help" || command == "--help" || command == "-h")) {
    out << kUsage;
    return kCoderDone;
  }
  const bool raw = command == "decode" && args.size() == 3 && args[1] == "--raw";
  const bool usage_ok = (command == "encode" && args.size() == 3) ||
                        ((command == "decode" || command == "check") && args.size() == 2 && args[1] != "--raw") ||
                        raw;
  if (!usage_ok) {
    err << kUsage;
    return kCoderUsage;
  }
  const std::string& file = args[raw ? 2 : 1];
  try {
    if (command == "encode") {
      Encode(file, args[2]);
    } else if (command == "decode") {
      Decode(file, raw, out);
    } else {
      Check(file, out);
    }
  } catch (const ToolError& error) {
    err << "menu-coder: " << error.what() << "\n";
    return kCoderProblem;
  } catch (const std::exception& error) {
    err << "menu-coder: " << file << ": " << error.what() << "\n";
    return kCoderProblem;
  }
  return kCoderDone;
}

}  // namespace menu
