#include "tools/skin_render.h"

#include <filesystem>
#include <fstream>

#include "app/main_window.h"
#include "app/player_run.h"
#include "app/splash_window.h"
#include "menu/menu_model.h"
#include "platform/display/memory/memory_display.h"
#include "platform/errors.h"
#include "platform/shell/shell_open.h"
#include "skin/skin_file.h"
#include "tools/png_file.h"
#include "tools/still_media.h"

namespace skin_tool {

namespace {

using Path = std::vector<int>;  // child indexes from the root

std::string PathName(const Path& path) {
  std::string name = "menu";
  if (path.empty()) return name + "-root";
  for (int index : path) name += "-" + std::to_string(index + 1);
  return name;
}

std::string PathTitle(const Path& path) {
  if (path.empty()) return "menu: the first level";
  std::string title = "menu: submenu of item ";
  for (std::size_t i = 0; i < path.size(); ++i) title += (i ? " \u203a " : "") + std::to_string(path[i] + 1);
  return title;
}

// Every node with sub-items, the root first, depth first in menu order.
void CollectLevels(const menu::MenuNode& node, Path& path, std::vector<Path>& levels) {
  if (node.IsLeaf()) return;
  levels.push_back(path);
  for (int i = 0; i < node.Count(); ++i) {
    path.push_back(i);
    CollectLevels(*node.Child(i), path, levels);
    path.pop_back();
  }
}

app::PlayerOptions OverSkin(const std::string& dir, const std::string& base_folder) {
  app::PlayerOptions options;
  options.program_dir = dir;
  options.base_folder = base_folder;
  return options;
}

// The help page is never opened here.
class NoShell : public platform::ShellOpener {
 public:
  void Open(const std::string&, FailureHandler) override {}
};

// One run of the player over the skin, started and past its splash.
class Session {
 public:
  Session(const std::string& dir, const std::string& base_folder, std::vector<std::string>& boxes)
      : run_(display_, media_, shell_, OverSkin(dir, base_folder)), boxes_(boxes) {
    // A chosen item plays a piece of this length from its start.
    media_.SetLength(kShownLength);
    const bool started = run_.Start();
    if (started) WaitOutSplash(dir);
    if (!started || run_.Application().Terminated()) {
      std::string text = "the player does not start on this skin";
      for (const std::string& box : display_.Boxes()) text += "\n  " + box;
      throw platform::Exception(text);
    }
  }
  ~Session() { boxes_.insert(boxes_.end(), display_.Boxes().begin(), display_.Boxes().end()); }

  app::MainWindow& Main() { return *run_.Main(); }
  menu::MenuModel& Menu() { return *run_.Menu(); }
  playback::PlaybackModel& Playback() { return run_.Playback(); }
  void Pump() { run_.Application().RunPending(); }
  // The player's own tick, both its phases.
  void Tick() {
    Playback().Tick();
    Pump();
  }
  // A press on the time-mode button, as the window hands it on.
  void ToggleTimeMode() {
    Main().Image(skin::Element::kTimeMode)->Pressed().Raise(platform::MouseButton::kLeft, 0, 0);
    Pump();
  }

  // The splash shows for the skin's time on the player's clock; the states
  // are drawn after it.
  void WaitOutSplash(const std::string& dir) {
    Pump();  // the first paint begins the splash
    if (!run_.Splash() || !run_.Splash()->Visible()) return;
    display_.Advance(skin::SkinFile::Load(dir + "player.ini").SplashTime());
    Pump();
  }

  RenderedState Capture(int window, std::string name, std::string title) {
    Pump();
    const platform::MemoryDisplay::WindowState* state = display_.StateOf(window);
    if (!state || state->frame.empty()) throw platform::Exception("the player showed no frame for " + name);
    return {std::move(name), std::move(title), state->bounds.width, state->bounds.height, state->frame};
  }
  RenderedState Capture(std::string name, std::string title) {
    return Capture(Main().WindowId(), std::move(name), std::move(title));
  }
  // The player never paints a splash of no time, as nobody could see it;
  // it is drawn here as a splash that lasts shows it, by the same window.
  RenderedState CaptureSplash(const std::string& dir) {
    const platform::MemoryDisplay::WindowState* shown = display_.StateOf(run_.Splash()->WindowId());
    if (shown && !shown->frame.empty()) return Capture(run_.Splash()->WindowId(), "splash", "the splash picture");
    platform::MemoryDisplay display;
    platform::EventLoop application(display);
    platform::Window sized(application, "main", Main().Width(), Main().Height());
    app::SplashWindow splash(application, sized);
    splash.Picture().LoadPicture(dir + skin::SkinFile::Load(dir + "player.ini").Picture(skin::Element::kSplash));
    splash.Open();
    application.RunPending();
    const platform::MemoryDisplay::WindowState* state = display.StateOf(splash.WindowId());
    if (!state || state->frame.empty()) throw platform::Exception("the player showed no frame for splash");
    return {"splash", "the splash picture", state->bounds.width, state->bounds.height, state->frame};
  }

  // Up to the root, then down `path` by clicks, as a user would.
  void OpenLevel(const Path& path) {
    while (Menu().Level().parent) Menu().Back();
    for (int index : path) Menu().Click(index);
  }
  // Opens the level at `path` and gives its first slot the selected look.
  // A submenu item takes that look only as the slot chosen on a level below,
  // so this goes down the first items to a leaf, chooses it (its piece
  // starts) and comes back. Opening a submenu clears the selection, so each
  // level shows only its own; at the root nothing clears it.
  void ChooseFirstLeaf(const Path& path) {
    OpenLevel(path);
    int depth = 0;
    while (!Menu().Level().Child(0)->IsLeaf()) {
      Menu().Click(0);
      ++depth;
    }
    Menu().Click(0);
    for (int i = 0; i < depth; ++i) Menu().Back();
  }
  // Starts a piece of `length` ms as the user does, by choosing the first
  // leaf from the root, and lets one tick run. A menu without items can play
  // nothing; the piece is then started as a chosen item would start it.
  void PlayPiece(int length) {
    media_.SetLength(length);
    media_.SetPosition(0);
    const menu::MenuNode* root = &Menu().Level();
    while (root->parent) root = root->parent;
    if (root->Count() > 0) {
      ChooseFirstLeaf({});
    } else {
      Playback().Choose("piece");
    }
    Tick();
  }
  void MoveTo(int position) {
    media_.SetPosition(position);
    Tick();
  }

 private:
  platform::MemoryDisplay display_;
  StillMediaSystem media_;
  NoShell shell_;
  app::PlayerRun run_;
  std::vector<std::string>& boxes_;
};

// Each level with nothing hovered and with its first slot hovered. Opening
// a level clears the hover, and no item is chosen, so none shows selected.
void RenderLevelLooks(Session& session, const Path& path, std::vector<RenderedState>& states) {
  menu::MenuModel& menu = session.Menu();
  session.OpenLevel(path);
  states.push_back(session.Capture(PathName(path), PathTitle(path) + ", nothing hovered"));
  menu.PointerOverSlot(0);
  states.push_back(session.Capture(PathName(path) + "-hovered", PathTitle(path) + ", the first slot hovered"));
  menu.PointerOverBackground();
}

// The level with its first slot selected (see ChooseFirstLeaf).
void RenderLevelSelected(Session& session, const Path& path, std::vector<RenderedState>& states) {
  session.ChooseFirstLeaf(path);
  states.push_back(
      session.Capture(PathName(path) + "-selected", PathTitle(path) + ", the first slot selected (its piece playing)"));
}

}  // namespace

// Two runs of the player: one for the menu, one for playback, so that the
// menu's first states show nothing playing and the playback states only the
// item that plays.
std::vector<RenderedState> RenderStates(const std::string& program_dir, const std::string& base_folder,
                                        std::vector<std::string>& boxes) {
  std::vector<RenderedState> states;
  {
    Session session(program_dir, base_folder, boxes);
    states.push_back(session.CaptureSplash(program_dir));
    states.push_back(session.Capture("start", "the window at start"));
    std::vector<Path> levels;
    Path path;
    CollectLevels(session.Menu().Level(), path, levels);
    for (const Path& level : levels) RenderLevelLooks(session, level, states);
    for (const Path& level : levels) RenderLevelSelected(session, level, states);
  }
  Session session(program_dir, base_folder, boxes);
  session.PlayPiece(kShownLength);
  states.push_back(session.Capture("transport-playing", "transport: Playing"));
  session.Playback().Pause();
  states.push_back(session.Capture("transport-paused", "transport: Paused"));
  session.Playback().Stop();
  states.push_back(session.Capture("transport-stopped", "transport: Stopped"));

  session.PlayPiece(kShownLength);
  states.push_back(session.Capture("time-00-00-00", "time: 00:00:00 of 02:34:56"));
  session.MoveTo(kShownPosition);
  states.push_back(session.Capture("time-01-23-45-elapsed", "time: 01:23:45 of 02:34:56, elapsed"));
  session.ToggleTimeMode();
  session.Tick();
  states.push_back(session.Capture("time-01-23-45-remaining", "time: 01:23:45 of 02:34:56, remaining (01:11:11)"));
  session.ToggleTimeMode();
  session.PlayPiece(kLongLength);
  session.MoveTo(kLongPosition);
  states.push_back(
      session.Capture("time-61-02-03", "time: 61:02:03 of 62:00:00, elapsed (hours wrap at 60: 01:02:03 of 02:00:00)"));

  session.PlayPiece(kShownLength);
  states.push_back(session.Capture("thumb-start", "thumb: start of the track"));
  session.MoveTo(kShownLength / 2);
  states.push_back(session.Capture("thumb-middle", "thumb: middle of the track"));
  session.MoveTo(kShownLength);
  states.push_back(session.Capture("thumb-end", "thumb: end of the track (the player pauses there)"));
  return states;
}

namespace {

std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

}  // namespace

void WriteStates(const std::vector<RenderedState>& states, const std::string& out_dir) {
  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (error) throw platform::FileOpenError("Cannot make folder " + out_dir + ": " + error.message());
  std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Skin states</title>\n"
      "<style>body{font-family:sans-serif;background:#ddd}figure{display:inline-block;margin:12px;"
      "vertical-align:top}figcaption{max-width:640px}img{border:1px solid #888}</style>\n"
      "</head><body>\n<h1>Skin states</h1>\n";
  for (const RenderedState& state : states) {
    WritePng((std::filesystem::path(out_dir) / (state.name + ".png")).string(), state.width, state.height,
             state.pixels);
    html += "<figure><img src=\"" + Html(state.name) + ".png\" width=\"" + std::to_string(state.width) +
            "\" height=\"" + std::to_string(state.height) + "\" alt=\"" + Html(state.title) + "\"><figcaption><b>" +
            Html(state.name) + "</b>: " + Html(state.title) + "</figcaption></figure>\n";
  }
  html += "</body></html>\n";
  const std::string index = (std::filesystem::path(out_dir) / "index.html").string();
  std::ofstream out(index, std::ios::binary | std::ios::trunc);
  out << html;
  if (!out.flush()) throw platform::FileOpenError("Cannot write " + index);
}

}  // namespace skin_tool
