#include "platform/display/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/sdl/error_box_process.h"
#include "platform/display/sdl/window_icon.h"
#include "platform/display/sdl/x11_errors.h"
#include "platform/display/sdl/x11_media_keys.h"
#include "platform/display/view.h"
#include "platform/errors.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

bool DrawsNowhere(const char* driver) {
  for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
    if (std::strcmp(driver, unseen) == 0) return true;
  }
  return false;
}

// Our own pixel layout, 0xRRGGBB in 32 bits (the top byte ignored).
bool IsXrgb(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000 && format.Gmask == 0x0000FF00 &&
         format.Bmask == 0x000000FF;
}

// Copies pixels 0xRRGGBB, `stride` a row, from `source` (the first) onto
// `rect` of the surface.
void CopyToSurface(SDL_Surface* surface, const std::uint32_t* source, int stride, const Rect& rect) {
  const bool direct = IsXrgb(*surface->format);
  auto* target = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(rect.top) * surface->pitch +
                 rect.left * surface->format->BytesPerPixel;
  if (direct) {
    for (int y = 0; y < rect.height; ++y) {
      std::memcpy(target + static_cast<std::size_t>(y) * surface->pitch, source + static_cast<std::size_t>(y) * stride,
                  static_cast<std::size_t>(rect.width) * 4);
    }
  } else {
    SDL_ConvertPixels(rect.width, rect.height, SDL_PIXELFORMAT_XRGB8888, source, stride * 4, surface->format->format,
                      target, surface->pitch);
  }
}

// The window's frame is in the program's pixels (its bounds, its events);
// the window on screen shows it through a view: larger by a whole factor,
// or fitted into the whole screen.
class SdlWindow;
// The display's windows by SDL's id, for mapping their events back.
using WindowRegistry = std::map<Uint32, SdlWindow*>;

class SdlWindow : public NativeWindow {
 public:
  SdlWindow(int width, int height, const std::string& title, const std::vector<unsigned long>& icon,
            const ViewMode& mode, const Rect& screen, std::shared_ptr<WindowRegistry> registry)
      : mode_(mode), screen_(screen), bounds_{0, 0, width, height}, registry_(std::move(registry)) {
    view_ = ViewFor(width, height);
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
    if (mode_.fullscreen) {
      // Placed over the whole screen as well, for window systems that
      // leave the full-screen request to a window manager there is not.
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      x = screen_.left;
      y = screen_.top;
    }
    window_ = SDL_CreateWindow(title.c_str(), x, y, view_.WindowWidth(), view_.WindowHeight(), flags);
    if (!window_) throw DisplayError(std::string("Cannot create a window: ") + SDL_GetError());
    SetX11Icon(window_, icon);
    (*registry_)[SDL_GetWindowID(window_)] = this;
  }
  ~SdlWindow() override {
    registry_->erase(SDL_GetWindowID(window_));
    SDL_DestroyWindow(window_);
  }

  int Id() const override { return static_cast<int>(SDL_GetWindowID(window_)); }
  void SetBounds(const Rect& bounds) override {
    bounds_ = bounds;
    if (view_.ContentWidth() != bounds.width || view_.ContentHeight() != bounds.height) {
      view_ = ViewFor(bounds.width, bounds.height);
    }
    // A full-screen window keeps the screen whatever its content's place.
    if (mode_.fullscreen) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != view_.WindowWidth() || h != view_.WindowHeight()) {
      SDL_SetWindowSize(window_, view_.WindowWidth(), view_.WindowHeight());
    }
    SDL_SetWindowPosition(window_, bounds.left * mode_.scale, bounds.top * mode_.scale);
  }
  void Show() override { SDL_ShowWindow(window_); }
  // SDL 2.26 frees a window's surface only with the window itself, or when
  // the window's size changes: a hidden window that had one is made one
  // pixel large, so that its surface shrinks with it; showing it again sets
  // its size (SetBounds comes first) and the next paint draws it all.
  void Hide() override {
    SDL_HideWindow(window_);
    if (mode_.fullscreen || !surface_made_) return;
    surface_made_ = false;
    drawn_surface_ = nullptr;
    SDL_SetWindowSize(window_, 1, 1);
    SDL_GetWindowSurface(window_);
  }
  void Raise() override { SDL_RaiseWindow(window_); }

  // A window shown at the content's own size in the content's own format
  // shows the frame itself.
  std::uint32_t* Pixels(int width, int height, bool& fresh) override {
    if (mode_.fullscreen || mode_.scale > 1) return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    surface_made_ = true;
    if (!surface || surface->w != width || surface->h != height || SDL_MUSTLOCK(surface) ||
        surface->pitch != width * 4 || !IsXrgb(*surface->format)) {
      return nullptr;
    }
    fresh = surface != drawn_surface_;
    drawn_surface_ = surface;
    return static_cast<std::uint32_t*>(surface->pixels);
  }

  void Present(const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    surface_made_ = true;
    if (!surface) return;
    if (pixels == surface->pixels) {
      // Drawn in place: only the screen is left to update.
      std::vector<SDL_Rect> rects;
      rects.reserve(dirty.size());
      for (const Rect& wanted : dirty) {
        const Rect rect = wanted.Intersect({0, 0, surface->w, surface->h});
        if (!rect.Empty()) rects.push_back({rect.left, rect.top, rect.width, rect.height});
      }
      if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
      return;
    }
    const bool scaled = mode_.fullscreen || mode_.scale > 1;
    // The window manager may have sized a full-screen window otherwise
    // than asked; the content is fitted into what the window is.
    bool whole_window = false;
    if (scaled && (view_.WindowWidth() != surface->w || view_.WindowHeight() != surface->h ||
                   view_.ContentWidth() != width || view_.ContentHeight() != height)) {
      view_ = mode_.fullscreen ? ViewTransform::Fitted(width, height, surface->w, surface->h)
                               : ViewTransform::Scaled(width, height, mode_.scale);
      whole_window = true;
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(dirty.size());
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const Rect surface_rect{0, 0, surface->w, surface->h};
    for (const Rect& wanted : dirty) {
      Rect rect = wanted.Intersect({0, 0, std::min(width, surface->w), std::min(height, surface->h)});
      if (scaled) {
        // A repaint of everything also repaints the black border, which an
        // expose may have wiped.
        if (wanted.Intersect({0, 0, width, height}) == Rect{0, 0, width, height}) whole_window = true;
        if (whole_window) break;
        rect = view_.WindowRectOf(wanted).Intersect(surface_rect);
        if (rect.Empty()) continue;
        scaled_.resize(static_cast<std::size_t>(rect.width) * rect.height);
        view_.Render(pixels, rect, scaled_.data(), rect.width);
        CopyToSurface(surface, scaled_.data(), rect.width, rect);
      } else {
        if (rect.Empty()) continue;
        CopyToSurface(surface, pixels + static_cast<std::size_t>(rect.top) * width + rect.left, width, rect);
      }
      rects.push_back({rect.left, rect.top, rect.width, rect.height});
    }
    if (whole_window) {
      const Rect rect = surface_rect.Intersect({0, 0, view_.WindowWidth(), view_.WindowHeight()});
      scaled_.resize(static_cast<std::size_t>(rect.width) * rect.height);
      view_.Render(pixels, rect, scaled_.data(), rect.width);
      CopyToSurface(surface, scaled_.data(), rect.width, rect);
      rects.assign(1, {rect.left, rect.top, rect.width, rect.height});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }

  // A point of the window on screen in the program's pixels.
  Point ToClient(int x, int y) const { return view_.ToContent({x, y}); }
  // Screen points, in the program's pixels and on the real screen.
  Point ToProgramScreen(Point screen) const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const Point client = view_.ToContent({screen.x - x, screen.y - y});
    return {bounds_.left + client.x, bounds_.top + client.y};
  }
  Point ToRealScreen(Point program) const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    // The middle of the program's pixel, so it maps back to itself.
    const int half = static_cast<int>(view_.Factor() / 2);
    const Point at = view_.ToWindow({program.x - bounds_.left, program.y - bounds_.top});
    return {x + at.x + half, y + at.y + half};
  }

 private:
  ViewTransform ViewFor(int width, int height) const {
    return mode_.fullscreen ? ViewTransform::Fitted(width, height, screen_.width, screen_.height)
                            : ViewTransform::Scaled(width, height, mode_.scale);
  }

  SDL_Window* window_ = nullptr;
  ViewMode mode_;
  Rect screen_;
  Rect bounds_;  // in the program's pixels
  ViewTransform view_;
  std::vector<std::uint32_t> scaled_;           // the window pixels of one repaint
  const SDL_Surface* drawn_surface_ = nullptr;  // the surface Pixels() last gave out
  bool surface_made_ = false;                   // at the window's size, since it was last shown
  std::shared_ptr<WindowRegistry> registry_;
};

// A box that was shown to the end before it was handed over.
class ShownErrorBox : public ErrorBox {
 public:
  bool Closed() override { return true; }
  void Close() override {}
};

class SdlDisplay : public Display {
 public:
  SdlDisplay(const WindowIdentity& identity, const ViewMode& mode)
      : title_(identity.title),
        icon_(IconCardinals(identity.icon_pngs)),
        mode_(mode),
        boxes_in_own_process_(identity.boxes_in_own_process) {
    mode_.scale = std::clamp(mode_.scale, 1, 4);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A click that brings the window forward also acts on what it hits.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Two presses make a double click only within about a 4 x 4 pixel square
    // (2 pixels either way of the first); SDL's own 32 pixels would join
    // quick clicks on two nearby controls and lose the second.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    // Closing the last window is a close request like any other (a kiosk
    // refuses it); SDL's quit event is then only the end SIGINT or SIGTERM
    // asks for.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A full-screen player stays when the splash or an error box takes the
    // focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Without a window system SDL falls back to drivers that draw nowhere;
    // the player would then run unseen for ever. Where a display is named,
    // taking it can fail for a moment (an X server resetting after its last
    // client left refuses new ones), so it is tried again before giving up.
    const bool display_named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const char* driver = nullptr;
    for (int attempt = 1;; ++attempt) {
      if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw DisplayError(std::string("Cannot start the display: ") + SDL_GetError());
      }
      driver = SDL_GetCurrentVideoDriver();
      if (driver && !DrawsNowhere(driver)) break;
      SDL_Quit();
      if (!display_named || attempt == 3) {
        throw DisplayError("Cannot start the display: no window system (is DISPLAY set?)");
      }
    }
    if (std::strcmp(driver, "x11") == 0) {
      IgnoreX11ProtocolErrors();
      WatchX11MediaKeys();
    }
  }
  // The display lives until the process ends, and SDL_Quit is left out on
  // purpose: it puts back Xlib's own error handler and then meets the reply
  // to a wake-up that SDL sent to a window already destroyed, and Xlib's
  // handler ends the process with status 1. The system frees what is left.
  ~SdlDisplay() override {
    if (hand_) SDL_FreeCursor(hand_);
  }

  std::unique_ptr<NativeWindow> CreateWindow(int width, int height) override {
    return std::make_unique<SdlWindow>(width, height, title_, icon_, mode_, RealScreen(), windows_);
  }

  // In the program's pixels: a screen `scale` times smaller. A full-screen
  // window's place is its own business.
  Rect ScreenBounds() override {
    const Rect screen = RealScreen();
    if (mode_.fullscreen) return screen;
    const int n = mode_.scale;
    return {screen.left / n, screen.top / n, screen.width / n, screen.height / n};
  }

  bool WaitEvent(DisplayEvent& event, int timeout_ms) override {
    SDL_Event sdl;
    for (;;) {
      const int got = timeout_ms < 0 ? SDL_WaitEvent(&sdl) : SDL_WaitEventTimeout(&sdl, timeout_ms);
      if (!got) return false;
      if (Translate(sdl, event)) return true;
      timeout_ms = 0;  // an event we ignore does not restart the wait
    }
  }

  // SDL's event queue may be pushed to from any thread; the event itself is
  // ignored, it only ends the wait.
  void Wake() override {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  }

  std::unique_ptr<ErrorBox> OpenErrorBox(const std::string& title, const std::string& text) override {
    // A path from the file system need not be well-formed UTF-8, which is
    // all the box takes.
    const std::string valid_title = ValidUtf8(title), valid_text = ValidUtf8(text);
    if (boxes_in_own_process_) {
      if (auto box = OpenErrorBoxProcess(valid_title, valid_text, [this] { Wake(); })) return box;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, valid_title.c_str(), valid_text.c_str(), nullptr);
    return std::make_unique<ShownErrorBox>();
  }

  void SetCursorShape(CursorShape shape) override {
    if (shape == CursorShape::kHandPoint) {
      if (!hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
      if (hand_) SDL_SetCursor(hand_);
    } else {
      SDL_SetCursor(SDL_GetDefaultCursor());
    }
  }

  Point CursorPos() override {
    Point point;
    SDL_GetGlobalMouseState(&point.x, &point.y);
    if (const SdlWindow* window = PointerWindow()) return window->ToProgramScreen(point);
    return {point.x / mode_.scale, point.y / mode_.scale};
  }
  void SetCursorPos(Point screen) override {
    if (const SdlWindow* window = PointerWindow()) screen = window->ToRealScreen(screen);
    SDL_WarpMouseGlobal(screen.x, screen.y);
  }
  void ShowPointer(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
  void CaptureMouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

  std::int64_t NowMs() override { return static_cast<std::int64_t>(SDL_GetTicks64()); }

 private:
  static MouseButton ButtonOf(std::uint8_t button) {
    if (button == SDL_BUTTON_RIGHT) return MouseButton::kRight;
    if (button == SDL_BUTTON_MIDDLE) return MouseButton::kMiddle;
    return MouseButton::kLeft;
  }

  Rect RealScreen() const {
    SDL_Rect bounds{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &bounds);
    return {bounds.x, bounds.y, bounds.w, bounds.h};
  }

  // The window the pointer is over, or the only one shown, whose view
  // screen points are mapped through.
  const SdlWindow* PointerWindow() const {
    if (SDL_Window* focus = SDL_GetMouseFocus()) {
      auto found = windows_->find(SDL_GetWindowID(focus));
      if (found != windows_->end()) return found->second;
    }
    return windows_->empty() ? nullptr : windows_->begin()->second;
  }

  // A pointer event's point in the program's pixels.
  void MapPoint(Uint32 window_id, int x, int y, DisplayEvent& event) const {
    auto found = windows_->find(window_id);
    const Point client = found != windows_->end() ? found->second->ToClient(x, y) : Point{x, y};
    event.x = client.x;
    event.y = client.y;
  }

  static int ModifiersOf(std::uint16_t mod) {
    return ((mod & KMOD_SHIFT) ? kShift : 0) | ((mod & KMOD_CTRL) ? kCtrl : 0) | ((mod & KMOD_ALT) ? kAlt : 0);
  }

  // False for a key the player has no use for.
  bool TranslateKey(const SDL_KeyboardEvent& sdl, DisplayEvent& event) {
    static constexpr struct {
      SDL_Keycode sym;
      Key key;
    } kNamed[] = {
        {SDLK_TAB, Key::kTab},
        {SDLK_RETURN, Key::kReturn},
        {SDLK_KP_ENTER, Key::kReturn},
        {SDLK_ESCAPE, Key::kEscape},
        {SDLK_BACKSPACE, Key::kBackspace},
        {SDLK_LEFT, Key::kLeft},
        {SDLK_RIGHT, Key::kRight},
        {SDLK_UP, Key::kUp},
        {SDLK_DOWN, Key::kDown},
        {SDLK_F1, Key::kF1},
        {SDLK_KP_PLUS, Key::kKeypadPlus},
        {SDLK_KP_MINUS, Key::kKeypadMinus},
        {SDLK_AUDIOPLAY, Key::kMediaPlay},
        {SDLK_AUDIOSTOP, Key::kMediaStop},
        {SDLK_AUDIONEXT, Key::kMediaNext},
        {SDLK_AUDIOPREV, Key::kMediaPrevious},
    };
    event.kind = DisplayEvent::Kind::kKeyDown;
    event.window = static_cast<int>(sdl.windowID);
    event.modifiers = ModifiersOf(sdl.keysym.mod);
    const bool pause = std::exchange(pause_key_pressed_, false);
    for (const auto& named : kNamed) {
      if (named.sym == sdl.keysym.sym) {
        event.key = named.key == Key::kMediaPlay && pause ? Key::kMediaPause : named.key;
        return true;
      }
    }
    // SDL names a key that types a character by that character, unshifted.
    if (sdl.keysym.sym >= 0x20 && sdl.keysym.sym < 0x7F) {
      event.key = Key::kCharacter;
      event.character = static_cast<char32_t>(sdl.keysym.sym);
      return true;
    }
    return false;
  }

  bool Translate(const SDL_Event& sdl, DisplayEvent& event) {
    event = DisplayEvent{};
    switch (sdl.type) {
      case SDL_SYSWMEVENT: pause_key_pressed_ = IsX11PauseKey(sdl.syswm); return false;
      case SDL_KEYDOWN: return TranslateKey(sdl.key, event);
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (sdl.button.button != SDL_BUTTON_LEFT && sdl.button.button != SDL_BUTTON_RIGHT &&
            sdl.button.button != SDL_BUTTON_MIDDLE) {
          return false;
        }
        event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? DisplayEvent::Kind::kMouseDown : DisplayEvent::Kind::kMouseUp;
        event.window = static_cast<int>(sdl.button.windowID);
        event.button = ButtonOf(sdl.button.button);
        MapPoint(sdl.button.windowID, sdl.button.x, sdl.button.y, event);
        event.double_click = sdl.type == SDL_MOUSEBUTTONDOWN && sdl.button.clicks == 2;
        return true;
      case SDL_MOUSEMOTION:
        event.kind = DisplayEvent::Kind::kMouseMove;
        event.window = static_cast<int>(sdl.motion.windowID);
        MapPoint(sdl.motion.windowID, sdl.motion.x, sdl.motion.y, event);
        return true;
      case SDL_WINDOWEVENT:
        event.window = static_cast<int>(sdl.window.windowID);
        if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) {
          event.kind = DisplayEvent::Kind::kCloseRequest;
          return true;
        }
        if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED || sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          event.kind = DisplayEvent::Kind::kExpose;
          return true;
        }
        return false;
      case SDL_QUIT: event.kind = DisplayEvent::Kind::kEndRequest; return true;
      default: return false;
    }
  }

  SDL_Cursor* hand_ = nullptr;
  // The raw event before SDL's key event was the Pause media key.
  bool pause_key_pressed_ = false;
  std::string title_;
  std::vector<unsigned long> icon_;  // _NET_WM_ICON's contents
  ViewMode mode_;
  std::shared_ptr<WindowRegistry> windows_ = std::make_shared<WindowRegistry>();
  bool boxes_in_own_process_;
};

}  // namespace

void NameWindowClass(const std::string& app_id) {
  setenv("SDL_VIDEO_X11_WMCLASS", app_id.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", app_id.c_str(), 0);
}

std::unique_ptr<Display> CreateSdlDisplay() { return std::make_unique<SdlDisplay>(WindowIdentity{}, ViewMode{}); }

std::unique_ptr<Display> CreateSdlDisplay(const WindowIdentity& identity, const ViewMode& mode) {
  return std::make_unique<SdlDisplay>(identity, mode);
}

}  // namespace platform
