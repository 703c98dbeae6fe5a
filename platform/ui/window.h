#pragma once
// A borderless form: a stack of images composited in software into one frame
// that a native window shows. Only what changed is repainted.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/ui/event.h"
#include "platform/ui/image_view.h"

namespace platform {

class EventLoop;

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
  // Shows the window (raising Shown first); centred on the first show.
  void Show();
  void Hide();
  void BringToFront();
  // The person asks to close the window (the window system's close, a
  // close button). The player has one window to close, so by default the
  // program ends; a window with rules of its own says otherwise.
  virtual void RequestClose();
  // The colour under all images; black unless told.
  std::uint32_t Color() const { return color_; }
  void SetColor(std::uint32_t color);

  // Raised when a hidden window is shown, before it is on screen.
  Event<>& Shown() { return shown_; }
  Event<>& Hidden() { return hidden_; }
  // Raised at each paint before anything is drawn.
  Event<>& Painting() { return painting_; }
  // A key pressed while the window is shown and has the keyboard (each
  // repeat too).
  Event<const DisplayEvent&>& KeyPressed() { return key_pressed_; }

  // Called by images and the application.
  void Invalidate(const Rect& client_rect);
  void InvalidateAll() { Invalidate({0, 0, width_, height_}); }
  bool NeedsPaint() const { return visible_ && !dirty_.empty(); }
  // Raises Painting, then composites and presents what is dirty.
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
  std::uint32_t color_ = 0x000000;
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
  ImageView* captured_ = nullptr;      // holds the mouse while the left button is down
  bool captured_double_ = false;       // that press was a double click's second one
  ImageView* last_pressed_ = nullptr;  // the image that got the last left press
  ImageView* hovered_ = nullptr;
  Event<> shown_;
  Event<> hidden_;
  Event<> painting_;
  Event<const DisplayEvent&> key_pressed_;
};

}  // namespace platform
