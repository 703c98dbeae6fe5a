#pragma once
// How a window's content, drawn in the program's own pixels, is shown larger
// on screen: a whole factor with nearest-neighbour pixels (the window grows
// with it), or fitted into a fixed window (a full screen) with its shape
// kept, centred, on black. The pointer is mapped back the other way, so the
// program above never sees a screen pixel.
#include <cstdint>

#include "platform/display/display.h"

namespace platform {

// What the user asked for, for every window of a display.
struct ViewMode {
  int scale = 1;            // whole factor, 1 to 4; ignored when fullscreen
  bool fullscreen = false;  // every window fills the screen
};

class ViewTransform {
 public:
  // The content as it is, in a window of its own size.
  ViewTransform() = default;
  // `scale` times larger; the window is that much larger too.
  static ViewTransform Scaled(int content_width, int content_height, int scale);
  // The largest factor that fits the window, the rest black around it.
  static ViewTransform Fitted(int content_width, int content_height, int window_width, int window_height);

  int WindowWidth() const { return window_width_; }
  int WindowHeight() const { return window_height_; }
  int ContentWidth() const { return content_width_; }
  int ContentHeight() const { return content_height_; }
  double Factor() const { return factor_; }
  // Where the content shows inside the window.
  Rect ContentArea() const { return area_; }
  // A whole factor: pixels are repeated; otherwise they are blended.
  bool Whole() const { return whole_ > 0; }

  // The content pixel under a window pixel; outside the content (for a
  // point on the black border) when the point is not over it.
  Point ToContent(Point window) const;
  // The window pixel where a content pixel's top-left corner shows.
  Point ToWindow(Point content) const;
  // The window pixels that change when `content` does, within the content
  // area (blending reaches one content pixel further).
  Rect WindowRectOf(const Rect& content) const;

  // Writes the window pixels of `target` (0xRRGGBB, `stride` pixels a row,
  // its first pixel `target`'s top-left) from the whole content frame;
  // pixels outside the content area are black.
  void Render(const std::uint32_t* content, const Rect& target, std::uint32_t* out, int stride) const;

 private:
  void RenderWhole(const std::uint32_t* content, const Rect& target, std::uint32_t* out, int stride) const;
  void RenderBlended(const std::uint32_t* content, const Rect& target, std::uint32_t* out, int stride) const;

  int content_width_ = 0;
  int content_height_ = 0;
  int window_width_ = 0;
  int window_height_ = 0;
  double factor_ = 1;
  int whole_ = 1;  // the factor when it is whole, else 0
  Rect area_;
};

}  // namespace platform
