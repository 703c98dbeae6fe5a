/*
 * Runs one menu command per call and turns its outcome into an exit code. Encoding converts the
 * text, checks it and only then writes the coded file; checking reads a coded file back, puts it
 * through the same CheckMenuText and lists the items; decoding just prints. Notes on mistakes go
 * to the error stream, listings and menu texts to the output stream. Failures travel as exceptions
 * up to RunMenuCoder, while a refused menu comes back as false; both end with kCoderProblem.
 */
#include "tools/menu_coder_tool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "menu/menu_check.h"
#include "menu/menu_decoder.h"
#include "menu/menu_encoder.h"
#include "platform/errors.h"
#include "platform/graphics/picture_loader.h"
#include "platform/legacy_messages.h"
#include "platform/text/file_text.h"
#include "tools/tool_text.h"

namespace menu {

namespace {

constexpr char kUsage[] =
    "usage: menu-coder encode MENU.txt tree.ini   check a menu text (UTF-8 or Windows-1251) and code it\n"
    "                                             into a menu file\n"
    "       menu-coder decode [--raw] tree.ini    print the menu text of a menu file in UTF-8\n"
    "                                             (--raw: the bytes it stores, as they are)\n"
    "       menu-coder check tree.ini             build the menu as the player does and list it\n"
    "\n"
    "Mistakes are named by FILE:LINE:COLUMN (of the text decode prints, for check).\n"
    "A menu the player would refuse is not coded: encode and check end with 1.\n"
    "Warnings name what the player accepts but an author rarely means.\n";

// A failure of the tool's own file handling.
class ToolError : public platform::Exception {
 public:
  using platform::Exception::Exception;
};

// Binary mode keeps line ends as the file has them, so the conversion that follows sees the
// author's own bytes.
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
  // Closing flushes what is still buffered, so an error such as a full disk may show only here.
  // The final test has to come after it.
  if (out) out.close();
  if (!out) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // leave no half-written menu behind
    throw ToolError("cannot write " + path);
  }
}

using tool_text::Quoted;

// The node is borrowed, so the tree it belongs to must outlive the list; the text is a copy.
struct ListedItem {
  const MenuNode* node;
  MenuItemText text;
  int level;
};

void ListItem(const ListedItem& item, std::ostream& out) {
  out << std::string(static_cast<std::size_t>(item.level) * 2, ' ');
  // The root has no parent to be numbered under, so it is listed as "menu". An item at level 2
  // starts after four spaces.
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

// Each note as a compiler gives them, placed in the text the player reads.
void PrintNotes(const std::string& label, const MenuCheck& check, std::ostream& err) {
  for (const MenuNote& note : check.notes) {
    // A note without a place gets the program's name and the file only, as there is no line or
    // column to give.
    if (!note.place) {
      err << "menu-coder: " << label << ": " << note.message << "\n";
      continue;
    }
    err << label << ":" << note.place->line << ":" << note.place->column << ": " << (note.error ? "" : "warning: ")
        << note.message << "\n";
  }
}

// The coder cannot know the folder the player will run in, so it tests the
// pictures' names only: those the picture loader refuses whatever the files
// hold, and those no file on a skin's disc has.
std::shared_ptr<const platform::Picture> CheckPictureName(const std::string& name) {
  platform::CheckPictureExtension(name);
  // Without the cast, a platform with signed char would take bytes from 0x80 up as negative, and
  // so refuse Cyrillic names as control characters.
  const bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (control) throw platform::FileOpenError(platform::LegacyText(platform::LegacyMessage::kCannotOpenFile, name));
  // Null here means that the name passed, not that it failed: a refusal is told by throwing.
  return nullptr;
}

// Refuses, writing nothing, a text the player would refuse.
bool Encode(const std::string& menu_path, const std::string& coded_path, std::ostream& err) {
  const std::string stored = MenuTextToStore(ReadWholeFile(menu_path));
  // The check reads the text back from the very bytes that will be stored, so it judges what goes
  // into the file and not the author's original encoding.
  const MenuCheck check = CheckMenuText(platform::DecodeFileText(stored), CheckPictureName);
  // Comes before the refusal is tested, so the author sees the reasons for it, and also sees the
  // warnings of a menu that is coded.
  PrintNotes(menu_path, check, err);
  if (check.Refused()) return false;
  WriteWholeFile(coded_path, MakeCodedFile(stored));
  return true;
}

void Decode(const std::string& coded_path, bool raw, std::ostream& out) {
  out << (raw ? ReadCodedFile(coded_path) : ReadMenuText(coded_path));
}

// Builds the tree as the player does, pictures decoded, so it meets the same
// errors in the same order; no window is needed for that.
bool Check(const std::string& coded_path, std::ostream& out, std::ostream& err) {
  std::vector<ListedItem> items;
  // Items are collected here and not printed at once, because a menu may be refused after some of
  // them have been built. A refused menu then gives its notes and no partial listing.
  auto record = [&items](const MenuNode& node, const MenuItemText& text, int level) {
    items.push_back({&node, text, level});
  };
  const MenuCheck check = CheckMenuText(ReadMenuText(coded_path), LoadMenuPicture, record);
  PrintNotes(coded_path, check, err);
  if (check.Refused()) return false;
  for (const ListedItem& item : items) ListItem(item, out);
  return true;
}

}  // namespace

int RunMenuCoder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string command = args.empty() ? "" : args[0];
  if (args.size() == 1 && (command == "help" || command == "--help" || command == "-h")) {
    out << kUsage;
    return kCoderDone;
  }
  // The option is known only between the command and the file name, so "decode tree.ini --raw" is
  // a usage error.
  const bool raw = command == "decode" && args.size() == 3 && args[1] == "--raw";
  // "decode --raw" with no file has two arguments, and would pass as a request for a file of that
  // name if the name were not excluded. An empty command line matches no case and also ends with
  // the usage text.
  const bool usage_ok = (command == "encode" && args.size() == 3) ||
                        ((command == "decode" || command == "check") && args.size() == 2 && args[1] != "--raw") || raw;
  if (!usage_ok) {
    err << kUsage;
    return kCoderUsage;
  }
  // For encode this is the menu text to read, and args[2] is the file to write.
  const std::string& file = args[raw ? 2 : 1];
  try {
    bool done = true;
    if (command == "encode") {
      done = Encode(file, args[2], err);
    } else if (command == "decode") {
      Decode(file, raw, out);
    } else {
      done = Check(file, out, err);
    }
    if (!done) return kCoderProblem;
  } catch (const ToolError& error) {
    // A ToolError already holds the path it failed on, which for encode may be the output file, so
    // `file` is not put in front of it as it is below.
    err << "menu-coder: " << error.what() << "\n";
    return kCoderProblem;
  } catch (const std::exception& error) {
    err << "menu-coder: " << file << ": " << error.what() << "\n";
    return kCoderProblem;
  }
  return kCoderDone;
}

}  // namespace menu
