#pragma once
// The image component. It shows either an assigned picture (optionally
// stretched to its bounds) or a drawing surface that drawings paint onto.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/graphics/picture/picture.h"
#include "platform/ui/event.h"

namespace platform {

class Window;

class ImageView {
 public:
  ImageView(Window& owner, std::string name);
  ImageView(const ImageView&) = delete;
  ImageView& operator=(const ImageView&) = delete;

  const std::string& Name() const { return name_; }
  Window& Owner() const { return owner_; }

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  Rect Bounds() const { return bounds_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(const Rect& bounds);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  // Fill the owner's client area, following its size.
  bool FillsWindow() const { return align_client_; }
  void SetFillsWindow(bool align);
  CursorShape Cursor() const { return cursor_; }
  void SetCursor(CursorShape cursor) { cursor_ = cursor; }

  // Picture mode: the image shows `picture` (shared, never changed, so it
  // stands for a copy). An empty picture clears it and keeps the size.
  const std::shared_ptr<const Picture>& GetPicture() const { return picture_; }
  void SetPicture(std::shared_ptr<const Picture> picture);
  void LoadPicture(std::string_view file_name);

  // Surface mode: paints `picture` at (0, 0) over the surface, keeping the
  // surface where the picture is transparent. The surface is created on
  // first use with the image's size at that moment and keeps it.
  void DrawOnSurface(const Picture& picture);
  bool HasSurface() const { return surface_.has_value(); }

  // The colour shown at client point (x, y) if this image paints there.
  std::optional<std::uint32_t> PixelAt(int x, int y) const;
  // Paints the part of the image inside `clip` into the client-sized frame.
  void PaintInto(std::uint32_t* frame, int frame_width, const Rect& clip) const;

  // The pointer on the image, in the image's own coordinates. A press and
  // its release come to the image pressed, also when the pointer has left
  // it meanwhile; so do the moves between them.
  Event<MouseButton, int, int>& Pressed() { return pressed_; }
  Event<MouseButton, int, int>& Released() { return released_; }
  Event<int, int>& PointerMoved() { return pointer_moved_; }
  // A left press and its release over the image, before the release; not
  // the second press of a double click on it.
  Event<>& Clicked() { return clicked_; }

 private:
  friend class Window;
  void Changed();
  void Moved(const Rect& old_bounds);
  // What the image shows: its surface or its picture, the picture sampled
  // onto the bounds when stretched.
  const Picture* Shown() const { return surface_ ? &*surface_ : picture_.get(); }
  bool Stretched(const Picture& shown) const;
  std::optional<std::uint32_t> TransparentKey(const Picture& shown) const;

  Window& owner_;
  std::string name_;
  Rect bounds_{};
  bool visible_ = true;
  bool transparent_ = false;
  bool stretch_ = false;
  bool auto_size_ = false;
  bool align_client_ = false;
  CursorShape cursor_ = CursorShape::kDefault;
  std::shared_ptr<const Picture> picture_;
  std::optional<Picture> surface_;
  Event<MouseButton, int, int> pressed_;
  Event<MouseButton, int, int> released_;
  Event<int, int> pointer_moved_;
  Event<> clicked_;
};

}  // namespace platform
