#include "tools/skin_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "menu/menu_decoder.h"
#include "menu/menu_parser.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "platform/media/media_device.h"
#include "platform/text/convert.h"
#include "skin/picture_cache.h"
#include "skin/skin_file.h"
#include "skin/skin_layout.h"
#include "skin/skin_lines.h"
#include "tools/key_fringe.h"
#include "tools/tool_text.h"

namespace skin_tool {

namespace {

using tool_text::BlankAtAnEnd;
using tool_text::LineLabel;
using tool_text::LinesLabel;
using tool_text::Quoted;

std::string Message(const std::exception& error) { return error.what(); }
std::string SizeText(int width, int height) { return std::to_string(width) + "\u00d7" + std::to_string(height); }

// "partly" or "wholly" when the box is not all inside the window.
std::optional<std::string> OutsideWindow(const platform::Rect& box, int width, int height) {
  const platform::Rect window{0, 0, width, height};
  const platform::Rect shown = box.Intersect(window);
  if (shown == box) return std::nullopt;
  return std::string(shown.Empty() ? "wholly" : "partly");
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) { return !a.Intersect(b).Empty(); }

std::string ColourText(std::uint32_t rgb) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(rgb >> shift) & 0xF];
  return text;
}

// The warning for a picture drawn with its key colour left out, or none.
std::optional<std::string> FringeWarning(const platform::Picture& picture) {
  const KeyFringe fringe = FindKeyFringe(picture);
  if (fringe.pixels == 0) return std::nullopt;
  return std::to_string(fringe.pixels) + (fringe.pixels == 1 ? " pixel" : " pixels") + " next to the key colour " +
         ColourText(fringe.key) + (fringe.pixels == 1 ? " is" : " are") +
         " close to it but not equal: anti-aliased edges show as a coloured fringe";
}

// How many of the lines past the player's it quotes.
constexpr int kShownExtraLines = 3;

class SkinChecker {
 public:
  SkinChecker(const std::string& dir, CheckResult& result) : dir_(dir), pictures_(dir), result_(result) {}

  // Fills `window` with the window's size when the skin gives one.
  void Run() {
    try {
      file_.emplace(skin::SkinFile::Load(dir_ + "player.ini"));
    } catch (const std::exception& error) {
      Problem("player.ini: " + Message(error));
      return;
    }
    const int count = file_->LineCount();
    if (count < skin::kSkinLineCount) {
      // The window size is read first, so the player stops on its lines.
      try {
        file_->Line(skin::kWidthLine);
        file_->Line(skin::kHeightLine);
      } catch (const std::exception& error) {
        Problem("player.ini: " + std::to_string(count) + " lines, the player needs " +
                std::to_string(skin::kSkinLineCount) + ": " + Message(error));
      }
    }
    CheckNumbers();
    CheckPictures();
    WarnAboutLooks();
    WarnAboutPlaces();
    WarnAboutFringes();
    WarnAboutExtraLines();
    WarnAboutHelp();
  }

  std::optional<skin::Size> window;

 private:
  bool Has(int index) const { return index < file_->LineCount(); }
  void Problem(std::string text) { result_.problems.push_back(std::move(text)); }
  void Warning(std::string text) { result_.warnings.push_back(std::move(text)); }

  void CheckNumbers() {
    std::vector<int> lines = {skin::kSplashTimeLine};
    for (int index = skin::kFirstPlaceLine; index <= skin::kHeightLine; ++index) lines.push_back(index);
    for (int index : lines) {
      if (!Has(index)) continue;
      try {
        numbers_[index] = index == skin::kSplashTimeLine ? file_->SplashTime() : platform::StrToInt(file_->Line(index));
      } catch (const std::exception& error) {
        Problem(LineLabel(index) + ": " + skin::MeaningOfSkinLine(index).Phrase() + ": " + Message(error) +
                BlankAtAnEnd(file_->Line(index), "line"));
      }
    }
    if (numbers_[skin::kWidthLine] && numbers_[skin::kHeightLine]) {
      window = skin::Size{*numbers_[skin::kWidthLine], *numbers_[skin::kHeightLine]};
    }
  }

  void CheckPictures() {
    for (int index = skin::kFirstPictureLine; index <= skin::kLastPictureLine && Has(index); ++index) {
      const std::string& name = file_->Line(index);
      const std::string what = LineLabel(index) + ": " + skin::MeaningOfSkinLine(index).Phrase() + " " + Quoted(name);
      if (!platform::FileExists(dir_ + name)) {
        Problem(what + ": not found" + BlankAtAnEnd(name, "name"));
        continue;
      }
      try {
        decoded_[index] = pictures_.Get(name);
      } catch (const std::exception& error) {
        Problem(what + " cannot be decoded: " + Message(error) + BlankAtAnEnd(name, "name"));
      }
    }
  }

  // Pictures shown by images that leave out their key colour.
  void WarnAboutFringes() {
    bool keyed[skin::kSkinLineCount] = {};
    for (const skin::ElementLayout& layout : skin::kSkinLayout) {
      if (!layout.transparent) continue;
      const skin::LineRange shown = skin::LayoutOf(layout.shows).pictures;
      for (int index = shown.first; index < shown.end(); ++index) keyed[index] = true;
    }
    for (int index = skin::kFirstPictureLine; index <= skin::kLastPictureLine; ++index) {
      if (!keyed[index] || !decoded_[index]) continue;
      if (auto fringe = FringeWarning(*decoded_[index])) {
        Warning(LineLabel(index) + ": " + skin::MeaningOfSkinLine(index).Phrase() + " " + Quoted(file_->Line(index)) +
                ": " + *fringe);
      }
    }
  }

  // The player reads the first lines only; text after them most often means
  // a line was added or split above, which moves every line below it.
  void WarnAboutExtraLines() {
    const int count = file_->LineCount();
    std::string texts;
    bool written = false;
    for (int index = skin::kSkinLineCount; index < count; ++index) {
      const std::string& line = file_->Line(index);
      written =
          written || std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
      if (index - skin::kSkinLineCount < kShownExtraLines) texts += (texts.empty() ? "" : ", ") + Quoted(line);
    }
    // Blank lines at the end are left over from an editor, and harmless.
    if (!written) return;
    if (count - skin::kSkinLineCount > kShownExtraLines) texts += ", ...";
    Warning("player.ini: " + std::to_string(count) + " lines, the player reads " +
            std::to_string(skin::kSkinLineCount) + ": " + LinesLabel(skin::kSkinLineCount, count - 1) + " (" + texts +
            ") " + (count - skin::kSkinLineCount == 1 ? "is" : "are") +
            " not read; a line added or split above moves every line after it");
  }

  void WarnAboutHelp() {
    if (!platform::FileExists(dir_ + "Help.html")) {
      Warning("Help.html: not found; the help button then shows nothing");
    }
  }

  // The picture an image of `layout` is drawn with at start, and so the size
  // it keeps.
  static int FirstPictureLine(const skin::ElementLayout& layout) {
    return skin::LayoutOf(layout.shows).pictures.first + layout.first_look;
  }

  std::optional<platform::Rect> PictureBox(int picture_line, int place_line) const {
    const auto& picture = decoded_[picture_line];
    const auto& left = numbers_[place_line];
    const auto& top = numbers_[place_line + 1];
    if (!picture || !left || !top) return std::nullopt;
    return platform::Rect{*left, *top, picture->width, picture->height};
  }

  // A button's looks are painted one over the other without clearing, into
  // an image the size of the first.
  void WarnAboutLooks() {
    for (const skin::ElementLayout& layout : skin::kSkinLayout) {
      if (layout.pictures.count != 2) continue;
      const int idle = layout.pictures.first + skin::kIdleLook;
      const int active = layout.pictures.first + skin::kActiveLook;
      const auto& a = decoded_[idle];
      const auto& b = decoded_[active];
      if (!a || !b || (a->width == b->width && a->height == b->height)) continue;
      Warning(LinesLabel(idle, active) + ": the " + skin::MeaningOfSkinLine(idle).element +
              "'s two pictures differ in size (" + SizeText(a->width, a->height) + " and " +
              SizeText(b->width, b->height) +
              "); the player draws one over the other without clearing, so the larger one is cut to the "
              "first and the smaller one leaves the other showing around it");
    }
  }

  void WarnAboutPlaces() {
    if (!window) return;
    for (const skin::ElementLayout& layout : skin::kSkinLayout) {
      if (layout.placing != skin::Placing::kAtPlace) continue;
      for (int place_line = layout.places.first; place_line < layout.places.end(); place_line += 2) {
        const auto box = PictureBox(FirstPictureLine(layout), place_line);
        if (!box) continue;
        if (auto outside = OutsideWindow(*box, window->width, window->height)) {
          Warning(LinesLabel(place_line, place_line + 1) + ": the " + skin::MeaningOfSkinLine(place_line).element +
                  " at " + std::to_string(box->left) + ", " + std::to_string(box->top) + " (" +
                  SizeText(box->width, box->height) + ") lies " + *outside + " outside the " +
                  SizeText(window->width, window->height) + " window");
        }
      }
    }
    WarnAboutThumb();
  }

  // The thumb is centred on the track and travels from its left end to its
  // right end less the thumb's width.
  void WarnAboutThumb() {
    const skin::ElementLayout& track_layout = skin::LayoutOf(skin::Element::kTrack);
    const int thumb_line = FirstPictureLine(skin::LayoutOf(skin::Element::kThumb));
    const auto track = PictureBox(FirstPictureLine(track_layout), track_layout.places.first);
    const auto& thumb = decoded_[thumb_line];
    // A track outside the window has been warned about already.
    if (!track || !thumb || OutsideWindow(*track, window->width, window->height)) return;
    const platform::Rect travel{track->left, skin::ThumbTop(track->top, track->height, thumb->height),
                                std::max(track->width, thumb->width), thumb->height};
    if (auto outside = OutsideWindow(travel, window->width, window->height)) {
      Warning(LinesLabel(FirstPictureLine(track_layout), thumb_line) + ": the thumb (" +
              SizeText(thumb->width, thumb->height) + "), on its way along the track, lies " + *outside +
              " outside the " + SizeText(window->width, window->height) + " window");
    }
  }

  std::string dir_;
  skin::PictureCache pictures_;
  CheckResult& result_;
  std::optional<skin::SkinFile> file_;
  std::optional<int> numbers_[skin::kSkinLineCount];
  std::shared_ptr<const platform::Picture> decoded_[skin::kSkinLineCount];
};

std::string ItemPath(const menu::MenuNode& node) {
  std::string path;
  for (const menu::MenuNode* at = &node; at->parent; at = at->parent) {
    const std::string number = std::to_string(at->Number());
    path = path.empty() ? number : number + " \u203a " + path;
  }
  return path;
}

std::string ItemLabel(const menu::MenuNode& node) {
  return node.parent ? "menu item " + ItemPath(node) : std::string("menu root");
}

// Where the parser stopped: each node joins its parent before it is filled,
// so it is the last one down the chain of last children.
const menu::MenuNode& NodeBeingBuilt(const menu::MenuNode& root) {
  const menu::MenuNode* node = &root;
  while (!node->children.empty()) node = node->children.back().get();
  return *node;
}

class MenuChecker {
 public:
  // Relative menu names are read from `base_folder` (with its trailing
  // separator), as the player reads them from its base folder.
  MenuChecker(CheckResult& result, std::optional<skin::Size> window, std::string base_folder)
      : result_(result), window_(window), base_folder_(std::move(base_folder)) {}

  void Run(const std::string& dir) {
    std::string text;
    try {
      text = menu::ReadMenuText(dir + "tree.ini");
    } catch (const std::exception& error) {
      Problem("tree.ini: " + Message(error));
      return;
    }
    // A picture that fails is noted and left out, so the rest of the menu is
    // still read; the parser itself stops at the first fault of the text.
    auto load = [this](const std::string& name) -> std::shared_ptr<const platform::Picture> {
      names_.push_back(name);
      std::shared_ptr<const platform::Picture> picture;
      try {
        picture = menu::LoadMenuPictureFrom(base_folder_, name);
      } catch (const std::exception& error) {
        const std::string what = "picture " + Quoted(name);
        pending_.push_back(Exists(name) ? what + " cannot be decoded: " + Message(error)
                                        : what + ": not found (" + Message(error) + ")" + BlankAtAnEnd(name, "name"));
        return nullptr;
      }
      if (fringes_checked_.insert(name).second) {
        if (auto fringe = FringeWarning(*picture))
          pending_warnings_.push_back("picture " + Quoted(name) + ": " + *fringe);
      }
      return picture;
    };
    auto observe = [this](const menu::MenuNode& node, const menu::MenuItemText&, int) {
      ReportPending(node);
      built_.push_back(&node);
    };
    menu::MenuNode root;
    const menu::MenuNode* stopped_at = nullptr;
    try {
      menu::ParseMenuInto(root, std::move(text), load, observe);
    } catch (const std::exception& error) {
      stopped_at = &NodeBeingBuilt(root);
      ReportPending(*stopped_at);
      // A node already told of has its pairs read: the fault lies in the
      // text that follows them.
      const bool filled = std::find(built_.begin(), built_.end(), stopped_at) != built_.end();
      const std::string where =
          filled && stopped_at->parent ? "after " + ItemLabel(*stopped_at) : ItemLabel(*stopped_at);
      Problem("tree.ini: " + where + ": " + Message(error));
    }
    for (const menu::MenuNode* node : built_) {
      // The node the parser stopped in may still lack its sub-items.
      if (node->parent && node->IsLeaf() && node != stopped_at) CheckMedia(*node);
    }
    WarnAboutPlaces();
    HintAtTheSkinFolder(dir);
  }

 private:
  void Problem(std::string text) { result_.problems.push_back(std::move(text)); }
  bool Exists(const std::string& name) const {
    return platform::FileExists(platform::ResolveFileName(name, base_folder_));
  }
  void Warning(std::string text) { result_.warnings.push_back(std::move(text)); }

  void ReportPending(const menu::MenuNode& node) {
    for (std::string& fault : pending_) Problem(ItemLabel(node) + ": " + fault);
    for (std::string& warning : pending_warnings_) Warning(ItemLabel(node) + ": " + warning);
    pending_.clear();
    pending_warnings_.clear();
  }

  void CheckMedia(const menu::MenuNode& node) {
    if (node.media.empty()) {
      Problem(ItemLabel(node) + ": names no media file to play");
      return;
    }
    names_.push_back(node.media);
    const std::string what = ItemLabel(node) + ": media file " + Quoted(node.media);
    if (!Exists(node.media)) {
      Problem(what + ": not found" + BlankAtAnEnd(node.media, "name"));
    } else if (const std::string& fault = MediaFault(node.media); !fault.empty()) {
      Problem(what + ": " + fault);
    }
  }

  // What keeps the player from playing the file, as the media system it
  // uses says: the file is opened up to the point where it could play, and
  // must hold sound or pictures, and a length for the track and the time
  // display. Each file is asked once.
  const std::string& MediaFault(const std::string& name) {
    const auto [known, fresh] = media_faults_.try_emplace(name);
    if (!fresh) return known->second;
    if (!media_) media_ = platform::CreateGstMediaSystem(base_folder_);
    try {
      const auto device = media_->Open(name);
      const platform::MediaDevice::Streams streams = device->StreamCount();
      if (streams.audio == 0 && streams.video == 0) {
        known->second = "the media system finds no sound or picture in it";
      } else if (device->Length() <= 0) {
        known->second = "the media system finds no length in it";
      }
    } catch (const std::exception& error) {
      known->second = Message(error);
    }
    return known->second;
  }

  // Menu names are taken from the working folder: when most of them are
  // missing there but are in the skin's folder, the check was run from
  // somewhere else.
  void HintAtTheSkinFolder(const std::string& dir) {
    int relative = 0;
    int in_skin_folder = 0;
    for (const std::string& name : names_) {
      if (name.empty() || name.front() == '/') continue;
      ++relative;
      if (!Exists(name) && platform::FileExists(dir + name)) ++in_skin_folder;
    }
    if (in_skin_folder * 2 <= relative) return;
    const std::string folder = dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
    std::error_code ignored;
    result_.hints.push_back(std::to_string(in_skin_folder) + " of the menu's " + std::to_string(relative) +
                            " names are not found from the working folder " +
                            std::filesystem::current_path(ignored).string() +
                            " but are in the skin's folder: the player takes them from the folder it is started "
                            "in, so run the check from there (cd " +
                            folder + ")");
  }

  static std::optional<platform::Rect> ItemBox(const menu::MenuNode& node) {
    const auto& picture = node.Picture(menu::ItemLook::kNormal);
    if (!picture) return std::nullopt;
    return platform::Rect{node.left, node.top, picture->width, picture->height};
  }

  void WarnAboutPlaces() {
    for (const menu::MenuNode* node : built_) {
      if (!node->parent || !window_) continue;
      const auto box = ItemBox(*node);
      if (!box) continue;
      if (auto outside = OutsideWindow(*box, window_->width, window_->height)) {
        Warning(ItemLabel(*node) + " at " + std::to_string(box->left) + ", " + std::to_string(box->top) + " (" +
                SizeText(box->width, box->height) + ") lies " + *outside + " outside the " +
                SizeText(window_->width, window_->height) + " window");
      }
    }
    for (const menu::MenuNode* level : built_) {
      for (int i = 0; i < level->Count(); ++i) {
        for (int j = i + 1; j < level->Count(); ++j) {
          const auto a = ItemBox(*level->Child(i));
          const auto b = ItemBox(*level->Child(j));
          if (a && b && Overlap(*a, *b)) {
            Warning("menu items " + ItemPath(*level->Child(i)) + " and " + ItemPath(*level->Child(j)) +
                    " overlap on screen");
          }
        }
      }
    }
  }

  CheckResult& result_;
  std::optional<skin::Size> window_;
  std::vector<std::string> pending_;
  std::vector<std::string> pending_warnings_;
  std::vector<const menu::MenuNode*> built_;
  std::vector<std::string> names_;  // of every picture and media, as the menu gives them
  std::set<std::string> fringes_checked_;
  std::string base_folder_;
  std::unique_ptr<platform::MediaSystem> media_;
  std::map<std::string, std::string> media_faults_;  // "" when the file plays
};

}  // namespace

CheckResult CheckSkin(const std::string& program_dir, const std::string& base_folder) {
  CheckResult result;
  SkinChecker skin_checker(program_dir, result);
  skin_checker.Run();
  MenuChecker(result, skin_checker.window, base_folder).Run(program_dir);
  return result;
}

}  // namespace skin_tool
