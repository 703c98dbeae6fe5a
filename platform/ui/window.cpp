#include "platform/ui/window.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/picture/picture.h"
#include "platform/ui/event_loop.h"

namespace platform {
namespace {
constexpr std::size_t kMaxDirtyRects = 16;

// Beyond this no window system shows a window.
constexpr int kMaxFormSide = 16384;

// The client area is bounded as a picture is. A form asked to be larger
// keeps its width, as the skin gave it, and its height shrinks to fit.
int FittingHeight(int width, int height) {
  return static_cast<int>(std::min<std::int64_t>(height, kMaxPicturePixels / width));
}
}  // namespace

Window::Window(EventLoop& application, std::string name, int client_width, int client_height)
    : application_(application),
      name_(std::move(name)),
      width_(std::clamp(client_width, 1, kMaxFormSide)),
      height_(FittingHeight(width_, std::clamp(client_height, 1, kMaxFormSide))) {
  application_.AddForm(this);
  FitViewToScreen();
}

void Window::FitViewToScreen() {
  const Rect screen = application_.GetDisplay().ScreenBounds();
  view_width_ = std::min(width_, std::max(screen.width, 1));
  view_height_ = std::min(height_, std::max(screen.height, 1));
}

Window::~Window() {
  application_.RemoveForm(this);
  if (captured_) application_.GetDisplay().CaptureMouse(false);
}

ImageView* Window::AddImage(const std::string& name) {
  images_.push_back(std::make_unique<ImageView>(*this, name));
  return images_.back().get();
}

void Window::SetWidth(int width) {
  width_ = std::clamp(width, 1, kMaxFormSide);
  height_ = FittingHeight(width_, height_);
  ResizeWindow();
}

void Window::SetHeight(int height) {
  height_ = FittingHeight(width_, std::clamp(height, 1, kMaxFormSide));
  ResizeWindow();
}

void Window::ResizeWindow() {
  frame_.clear();
  dirty_.clear();
  FitViewToScreen();
  ApplyAlignment();
  if (window_) window_->SetBounds({left_, top_, view_width_, view_height_});
  InvalidateAll();
}

void Window::ApplyAlignment() {
  for (const auto& image : images_) {
    if (image->FillsWindow()) image->SetBounds({0, 0, width_, height_});
  }
}

int Window::WindowId() const { return window_ ? window_->Id() : -1; }

void Window::Show() {
  if (!visible_) {
    visible_ = true;
    shown_.Raise();
  }
  if (!shown_once_) {
    shown_once_ = true;
    const Rect screen = application_.GetDisplay().ScreenBounds();
    // Centred, but a window larger than the screen keeps its top-left
    // corner (and with it the close button's row) on screen.
    left_ = screen.left + std::max(0, (screen.width - width_) / 2);
    top_ = screen.top + std::max(0, (screen.height - height_) / 2);
  }
  if (!window_) window_ = application_.GetDisplay().CreateWindow(view_width_, view_height_);
  window_->SetBounds({left_, top_, view_width_, view_height_});
  window_->Show();
  InvalidateAll();
}

void Window::Hide() {
  if (!visible_) return;
  visible_ = false;
  if (window_) window_->Hide();
  // A hidden window needs no frame; showing it again repaints it whole.
  std::vector<std::uint32_t>().swap(frame_);
  dirty_.clear();
  if (captured_) {
    captured_ = nullptr;
    application_.GetDisplay().CaptureMouse(false);
  }
  hidden_.Raise();
}

void Window::RequestClose() { application_.Terminate(); }

void Window::SetColor(std::uint32_t color) {
  if (color == color_) return;
  color_ = color;
  InvalidateAll();
}

void Window::BringToFront() {
  if (window_ && visible_) window_->Raise();
}

void Window::Invalidate(const Rect& client_rect) {
  const Rect area = client_rect.Intersect({0, 0, view_width_, view_height_});
  if (area.Empty()) return;
  for (Rect& existing : dirty_) {
    if (existing.Intersect(area) == area) return;
  }
  dirty_.push_back(area);
  if (dirty_.size() > kMaxDirtyRects) {
    Rect all;
    for (const Rect& rect : dirty_) all = all.Union(rect);
    dirty_.assign(1, all);
  }
}

void Window::Paint() {
  painting_.Raise();
  if (!visible_ || dirty_.empty()) return;
  std::vector<Rect> dirty = std::move(dirty_);
  dirty_.clear();
  // Drawn where the window shows it when it can, or else kept here.
  bool fresh = false;
  std::uint32_t* target = window_ ? window_->Pixels(view_width_, view_height_, fresh) : nullptr;
  if (target) {
    std::vector<std::uint32_t>().swap(frame_);
    if (fresh) dirty.assign(1, Rect{0, 0, view_width_, view_height_});
  } else {
    // Every pixel is drawn below before it is shown: the first paint after
    // the frame is made covers it all.
    if (frame_.size() != static_cast<std::size_t>(view_width_) * view_height_) {
      frame_.resize(static_cast<std::size_t>(view_width_) * view_height_);
      dirty.assign(1, Rect{0, 0, view_width_, view_height_});
    }
    target = frame_.data();
  }
  for (const Rect& rect : dirty) {
    for (int y = rect.top; y < rect.bottom(); ++y) {
      std::fill_n(target + static_cast<std::ptrdiff_t>(y) * view_width_ + rect.left, rect.width, color_);
    }
    for (const auto& image : images_) image->PaintInto(target, view_width_, rect);
  }
  if (window_) window_->Present(target, view_width_, view_height_, dirty);
}

ImageView* Window::ImageAt(int x, int y) const {
  for (auto it = images_.rbegin(); it != images_.rend(); ++it) {
    const ImageView* image = it->get();
    if (image->Visible() && image->Bounds().Contains(x, y)) return it->get();
  }
  return nullptr;
}

void Window::HandleKey(const DisplayEvent& event) {
  if (visible_) key_pressed_.Raise(event);
}

void Window::HandleMouse(const DisplayEvent& event) {
  if (!visible_) return;
  Display& display = application_.GetDisplay();
  const auto local = [](ImageView* image, const DisplayEvent& e) {
    return std::pair<int, int>{e.x - image->Left(), e.y - image->Top()};
  };
  switch (event.kind) {
    case DisplayEvent::Kind::kMouseDown: {
      ImageView* target = captured_ ? captured_ : ImageAt(event.x, event.y);
      if (event.button == MouseButton::kLeft && target) {
        // A double click's second press on another image than the first is
        // a click of its own there, never lost.
        captured_ = target;
        captured_double_ = event.double_click && target == last_pressed_;
        display.CaptureMouse(true);
      }
      if (event.button == MouseButton::kLeft) last_pressed_ = target;
      if (target) {
        auto [x, y] = local(target, event);
        target->pressed_.Raise(event.button, x, y);
      }
      break;
    }
    case DisplayEvent::Kind::kMouseUp: {
      ImageView* target = ImageAt(event.x, event.y);
      bool click = false;
      if (event.button == MouseButton::kLeft && captured_) {
        target = captured_;
        click = !captured_double_ && target->Visible() && target->Bounds().Contains(event.x, event.y);
        captured_ = nullptr;
        display.CaptureMouse(false);
      }
      if (!target) break;
      if (click) target->clicked_.Raise();
      // The click may have hidden or moved things, never destroyed images.
      auto [x, y] = local(target, event);
      target->released_.Raise(event.button, x, y);
      break;
    }
    case DisplayEvent::Kind::kMouseMove: {
      ImageView* under = ImageAt(event.x, event.y);
      if (under != hovered_) {
        hovered_ = under;
        display.SetCursorShape(under ? under->Cursor() : CursorShape::kDefault);
      }
      ImageView* target = captured_ ? captured_ : under;
      if (target) {
        auto [x, y] = local(target, event);
        target->pointer_moved_.Raise(x, y);
      }
      break;
    }
    default: break;
  }
}

}  // namespace platform
