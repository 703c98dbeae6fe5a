#include "platform/display/sdl/sdl_display.h"

#include "platform/display/sdl/error_box_process.h"
#include "platform/display/sdl/window_icon.h"
#include "platform/display/sdl/x11_errors.h"
#include "platform/errors.h"
#include "platform/text/utf8.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

bool DrawsNowhere(const char* driver) {
  for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
    if (std::strcmp(driver, unseen) == 0) return true;
  }
  return false;
}

class SdlWindow : public NativeWindow {
 public:
  SdlWindow(int width, int height, const std::string& title, const std::vector<unsigned long>& icon) {
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!window_) throw EDisplayError(std::string("Cannot create a window: ") + SDL_GetError());
    SetX11Icon(window_, icon);
  }
  ~SdlWindow() override { SDL_DestroyWindow(window_); }

  int Id() const override { return static_cast<int>(SDL_GetWindowID(window_)); }
  void SetBounds(const Rect& bounds) override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != bounds.width || h != bounds.height) SDL_SetWindowSize(window_, bounds.width, bounds.height);
    SDL_SetWindowPosition(window_, bounds.left, bounds.top);
  }
  void Show() override { SDL_ShowWindow(window_); }
  void Hide() override { SDL_HideWindow(window_); }
  void Raise() override { SDL_RaiseWindow(window_); }

  void Present(const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
                        surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF;
    std::vector<SDL_Rect> rects;
    rects.reserve(dirty.size());
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const Rect& wanted : dirty) {
      const Rect rect = wanted.Intersect({0, 0, std::min(width, surface->w), std::min(height, surface->h)});
      if (rect.Empty()) continue;
      const std::uint32_t* source = pixels + static_cast<std::size_t>(rect.top) * width + rect.left;
      auto* target = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(rect.top) * surface->pitch +
                     rect.left * surface->format->BytesPerPixel;
      if (direct) {
        for (int y = 0; y < rect.height; ++y) {
          std::memcpy(target + static_cast<std::size_t>(y) * surface->pitch, source + static_cast<std::size_t>(y) * width,
                      static_cast<std::size_t>(rect.width) * 4);
        }
      } else {
        SDL_ConvertPixels(rect.width, rect.height, SDL_PIXELFORMAT_XRGB8888, source, width * 4,
                          surface->format->format, target, surface->pitch);
      }
      rects.push_back({rect.left, rect.top, rect.width, rect.height});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }

 private:
  SDL_Window* window_ = nullptr;
};

// A box that was shown to the end before it was handed over.
class ShownErrorBox : public ErrorBox {
 public:
  bool Closed() override { return true; }
  void Close() override {}
};

class SdlDisplay : public Display {
 public:
  explicit SdlDisplay(const WindowIdentity& identity)
      : title_(identity.title),
        icon_(IconCardinals(identity.icon_pngs)),
        boxes_in_own_process_(identity.boxes_in_own_process) {
    // SDL reads the window class from the environment when its video
    // starts; one the user set is kept.
    if (!identity.app_id.empty()) {
      setenv("SDL_VIDEO_X11_WMCLASS", identity.app_id.c_str(), 0);
      setenv("SDL_VIDEO_WAYLAND_WMCLASS", identity.app_id.c_str(), 0);
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A click that brings the window forward also acts on what it hits.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Two presses make a double click only within about a 4 x 4 pixel square
    // (2 pixels either way of the first); SDL's own 32 pixels would join
    // quick clicks on two nearby controls and lose the second.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    // Without a window system SDL falls back to drivers that draw nowhere;
    // the player would then run unseen for ever. Where a display is named,
    // taking it can fail for a moment (an X server resetting after its last
    // client left refuses new ones), so it is tried again before giving up.
    const bool display_named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const char* driver = nullptr;
    for (int attempt = 1;; ++attempt) {
      if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw EDisplayError(std::string("Cannot start the display: ") + SDL_GetError());
      }
      driver = SDL_GetCurrentVideoDriver();
      if (driver && !DrawsNowhere(driver)) break;
      SDL_Quit();
      if (!display_named || attempt == 3) {
        throw EDisplayError("Cannot start the display: no window system (is DISPLAY set?)");
      }
    }
    if (std::strcmp(driver, "x11") == 0) IgnoreX11ProtocolErrors();
  }
  // The display lives until the process ends, and SDL_Quit is left out on
  // purpose: it puts back Xlib's own error handler and then meets the reply
  // to a wake-up that SDL sent to a window already destroyed, and Xlib's
  // handler ends the process with status 1. The system frees what is left.
  ~SdlDisplay() override {
    if (hand_) SDL_FreeCursor(hand_);
  }

  std::unique_ptr<NativeWindow> CreateWindow(int width, int height) override {
    return std::make_unique<SdlWindow>(width, height, title_, icon_);
  }

  Rect ScreenBounds() override {
    SDL_Rect bounds{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &bounds);
    return {bounds.x, bounds.y, bounds.w, bounds.h};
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
    return point;
  }
  void SetCursorPos(Point screen) override { SDL_WarpMouseGlobal(screen.x, screen.y); }
  void CaptureMouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

  std::int64_t NowMs() override { return static_cast<std::int64_t>(SDL_GetTicks64()); }

 private:
  static MouseButton ButtonOf(std::uint8_t button) {
    if (button == SDL_BUTTON_RIGHT) return MouseButton::kRight;
    if (button == SDL_BUTTON_MIDDLE) return MouseButton::kMiddle;
    return MouseButton::kLeft;
  }

  static bool Translate(const SDL_Event& sdl, DisplayEvent& event) {
    event = DisplayEvent{};
    switch (sdl.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (sdl.button.button != SDL_BUTTON_LEFT && sdl.button.button != SDL_BUTTON_RIGHT &&
            sdl.button.button != SDL_BUTTON_MIDDLE) {
          return false;
        }
        event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? DisplayEvent::Kind::kMouseDown : DisplayEvent::Kind::kMouseUp;
        event.window = static_cast<int>(sdl.button.windowID);
        event.button = ButtonOf(sdl.button.button);
        event.x = sdl.button.x;
        event.y = sdl.button.y;
        event.double_click = sdl.type == SDL_MOUSEBUTTONDOWN && sdl.button.clicks == 2;
        return true;
      case SDL_MOUSEMOTION:
        event.kind = DisplayEvent::Kind::kMouseMove;
        event.window = static_cast<int>(sdl.motion.windowID);
        event.x = sdl.motion.x;
        event.y = sdl.motion.y;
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
      case SDL_QUIT:
        event.kind = DisplayEvent::Kind::kCloseRequest;
        return true;
      default:
        return false;
    }
  }

  SDL_Cursor* hand_ = nullptr;
  std::string title_;
  std::vector<unsigned long> icon_;  // _NET_WM_ICON's contents
  bool boxes_in_own_process_;
};

}  // namespace

std::unique_ptr<Display> CreateSdlDisplay() { return std::make_unique<SdlDisplay>(WindowIdentity{}); }

std::unique_ptr<Display> CreateSdlDisplay(const WindowIdentity& identity) {
  return std::make_unique<SdlDisplay>(identity);
}

}  // namespace platform
