#pragma once
// A borderless form: a stack of images composited in software into one frame
// that a native window shows. Only what changed is repainted.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/ui/image_view.h"

namespace platform {

class EventLoop;
class Window;

using WindowHandler = std::function<void(Window* sender)>;
using KeyHandler = std::function<void(Window* sender, const DisplayEvent& key)>;

class Window {
 public:
  Window(EventLoop& application, std::string name, int client_width, int client_height);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  EventLoop& Application() const { return application_; }
  const std::string& Name() const { return name_; }

  // Images are stacked in the order they are added: later ones on top.
  ImageView* AddImage(const std::string& name);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width);
  void SetHeight(int height);
  Point ClientToScreen(Point client) const { return {client.x + left_, client.y + top_}; }

  bool Visible() const { return visible_; }
  // Shows the window (running OnShow first); centred on the first show.
  void Show();
  void Hide();
  void BringToFront();
  std::uint32_t Color = 0x000000;  // under all images

  WindowHandler OnShow;
  WindowHandler OnHide;
  WindowHandler OnPaint;
  // A key pressed while the window has the keyboard (each repeat too).
  KeyHandler OnKeyDown;

  // Called by images and the application.
  void Invalidate(const Rect& client_rect);
  void InvalidateAll() { Invalidate({0, 0, width_, height_}); }
  bool NeedsPaint() const { return visible_ && !dirty_.empty(); }
  // Runs OnPaint, then composites and presents what is dirty.
  void Paint();
  void HandleMouse(const DisplayEvent& event);
  void HandleKey(const DisplayEvent& event);
  int WindowId() const;
  // The last composited frame, for tests: 0xRRGGBB in the low 24 bits (the
  // top byte is not shown and may be anything). Empty while the window
  // shows the frame itself (see NativeWindow::Pixels).
  const std::vector<std::uint32_t>& Frame() const { return frame_; }
  std::uint32_t FramePixel(int x, int y) const {
    return frame_[static_cast<std::size_t>(y) * view_width_ + x] & 0xFFFFFFu;
  }

 private:
  ImageView* ImageAt(int x, int y) const;
  void ResizeWindow();
  void FitViewToScreen();
  void ApplyAlignment();

  EventLoop& application_;
  std::string name_;
  int left_ = 0;
  int top_ = 0;
  int width_;
  int height_;
  // The part of the client area the window and its frame cover: no more
  // than the screen shows, as the window's top-left corner stays on it.
  int view_width_ = 1;
  int view_height_ = 1;
  bool visible_ = false;
  bool shown_once_ = false;
  std::unique_ptr<NativeWindow> window_;
  std::vector<std::unique_ptr<ImageView>> images_;
  std::vector<std::uint32_t> frame_;
  std::vector<Rect> dirty_;
  ImageView* captured_ = nullptr;        // holds the mouse while the left button is down
  bool captured_double_ = false;      // that press was a double click's second one
  ImageView* last_pressed_ = nullptr;    // the image that got the last left press
  ImageView* hovered_ = nullptr;
};

}  // namespace platform
