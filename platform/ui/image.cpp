/*
 * Shows a picture inside a rectangle of a form, optionally stretched or with one colour left out.
 * Setters only change state and invalidate the owner's area; pixels reach the frame when PaintInto
 * is called. PaintInto and PixelAt both ask ScaledPicture what is shown and TransparentKey which
 * colour to skip. What is shown is the drawn-on surface if there is one, else the picture or its
 * cached scaled copy.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/graphics/picture_loader.h"
#include "platform/ui/form.h"

namespace platform {
namespace {

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// There is no blending: a top byte of zero hides the pixel, and any other value shows it in full.
bool Opaque(std::uint32_t pixel) { return (pixel >> 24) != 0; }

// Takes the nearest source pixel, rounding down: 2 columns stretched to 4 read columns 0, 0, 1, 1.
// The product is 64-bit so that large sizes do not overflow before the division. A size without
// area gives null.
std::shared_ptr<const Picture> Scale(const Picture& source, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  Picture scaled = AllocatePicture(width, height);
  scaled.has_mask = source.has_mask;
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * source.width / width);
      scaled.At(x, y) = source.At(sx, sy);
    }
  }
  return std::make_shared<const Picture>(std::move(scaled));
}

}  // namespace

TImage::TImage(TForm& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

// The old place must be repainted without the image and the new one with it, so bounds_ has to
// hold the new rectangle before this is called.
void TImage::Moved(const Rect& old_bounds) {
  if (!visible_) return;
  owner_.Invalidate(old_bounds);
  owner_.Invalidate(bounds_);
}

void TImage::Changed() {
  if (visible_) owner_.Invalidate(bounds_);
}

void TImage::SetBounds(const Rect& bounds) {
  if (bounds == bounds_) return;
  const Rect old = bounds_;
  bounds_ = bounds;
  bounds_.width = std::max(bounds_.width, 0);
  bounds_.height = std::max(bounds_.height, 0);
  // The scaled copy depends on the size alone, so a mere move keeps it.
  if (old.width != bounds_.width || old.height != bounds_.height) scaled_.reset();
  Moved(old);
}

void TImage::SetLeft(int left) { SetBounds({left, bounds_.top, bounds_.width, bounds_.height}); }
void TImage::SetTop(int top) { SetBounds({bounds_.left, top, bounds_.width, bounds_.height}); }
void TImage::SetWidth(int width) { SetBounds({bounds_.left, bounds_.top, width, bounds_.height}); }
void TImage::SetHeight(int height) { SetBounds({bounds_.left, bounds_.top, bounds_.width, height}); }

void TImage::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Invalidates directly, since Changed() does nothing for a hidden image and hiding needs a
  // repaint too.
  owner_.Invalidate(bounds_);
}

void TImage::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  Changed();
}

// Takes effect at the next SetPicture; the present bounds stay.
void TImage::SetAutoSize(bool auto_size) { auto_size_ = auto_size; }

void TImage::SetAlignClient(bool align) {
  align_client_ = align;
  if (align) SetBounds({0, 0, owner_.Width(), owner_.Height()});
}

void TImage::SetPicture(std::shared_ptr<const Picture> picture) {
  // An empty picture counts as none, so a stored picture has a bottom-left pixel for
  // TransparentKey to read.
  if (picture && picture->Empty()) picture.reset();
  picture_ = std::move(picture);
  scaled_.reset();
  if (auto_size_ && picture_) {
    SetBounds({bounds_.left, bounds_.top, picture_->width, picture_->height});
  }
  // Needed even after SetBounds, which returns early when the new picture has the size of the old.
  Changed();
}

void TImage::LoadFromFile(std::string_view file_name) {
  SetPicture(std::make_shared<const Picture>(LoadPictureFile(file_name)));
}

void TImage::DrawOnSurface(const Picture& picture) {
  // The surface takes its size from the bounds at the first drawing, at least 1 by 1, and starts
  // white.
  if (!surface_) surface_ = AllocatePicture(std::max(bounds_.width, 1), std::max(bounds_.height, 1), kWhite);
  // Drawing starts at the top left and is cut to the surface: a 200 by 50 picture on a 100 by 80
  // surface fills 100 by 50.
  const int width = std::min(picture.width, surface_->width);
  const int height = std::min(picture.height, surface_->height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = picture.At(x, y);
      if (Opaque(pixel)) surface_->At(x, y) = pixel;
    }
  }
  Changed();
}

const Picture* TImage::ScaledPicture() const {
  if (surface_) return &*surface_;
  if (!picture_) return nullptr;
  if (!stretch_ || (picture_->width == bounds_.width && picture_->height == bounds_.height)) return picture_.get();
  // Scaled on first use and kept until the size or the picture changes. Bounds without area leave
  // it null, so callers check the result.
  if (!scaled_) scaled_ = Scale(*picture_, bounds_.width, bounds_.height);
  return scaled_.get();
}

std::optional<std::uint32_t> TImage::TransparentKey(const Picture& shown) const {
  // A transparent image leaves out the colour of its bottom-left pixel,
  // unless its picture carries a mask of its own.
  if (!transparent_) return std::nullopt;
  if (!surface_ && shown.has_mask) return std::nullopt;
  return shown.At(0, shown.height - 1) & kRgbMask;
}

// Takes form coordinates and gives the colour without its top byte, or nothing where the image
// lets the form show through.
std::optional<std::uint32_t> TImage::PixelAt(int x, int y) const {
  if (!visible_ || !bounds_.Contains(x, y)) return std::nullopt;
  const Picture* shown = ScaledPicture();
  if (!shown) return std::nullopt;
  const int lx = x - bounds_.left;
  const int ly = y - bounds_.top;
  // An unstretched picture may be smaller than its bounds: one 40 wide in bounds 100 wide has
  // nothing at column 50.
  if (lx >= shown->width || ly >= shown->height) return std::nullopt;
  const std::uint32_t pixel = shown->At(lx, ly);
  if (!Opaque(pixel)) return std::nullopt;
  const auto key = TransparentKey(*shown);
  if (key && (pixel & kRgbMask) == *key) return std::nullopt;
  return pixel & kRgbMask;
}

// The frame holds rows of frame_width pixels in form coordinates, and `clip` must lie within it,
// as no other check guards the writes.
void TImage::PaintInto(std::uint32_t* frame, int frame_width, const Rect& clip) const {
  if (!visible_) return;
  const Picture* shown = ScaledPicture();
  if (!shown) return;
  const Rect content{bounds_.left, bounds_.top, std::min(bounds_.width, shown->width),
                     std::min(bounds_.height, shown->height)};
  // With bounds from column 10, a picture 40 wide and a clip from column 30, columns 30 to 49 are
  // painted from source columns 20 to 39.
  const Rect area = content.Intersect(clip);
  if (area.Empty()) return;
  const auto key = TransparentKey(*shown);
  const bool whole = !key && !shown->has_mask;  // every pixel paints: copy rows
  for (int y = area.top; y < area.bottom(); ++y) {
    const std::uint32_t* source = &shown->pixels[static_cast<std::size_t>(y - bounds_.top) * shown->width];
    std::uint32_t* target = frame + static_cast<std::size_t>(y) * frame_width;
    if (whole) {
      std::copy_n(source + (area.left - bounds_.left), area.width, target + area.left);
      continue;
    }
    for (int x = area.left; x < area.right(); ++x) {
      const std::uint32_t pixel = source[x - bounds_.left];
      if (!Opaque(pixel)) continue;
      if (key && (pixel & kRgbMask) == *key) continue;
      target[x] = pixel & kRgbMask;
    }
  }
}

}  // namespace platform
