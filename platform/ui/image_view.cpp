/*
 * Holds one image's bounds, flags and content, and composites it in software into the frame of the
 * window that owns it. Setters that alter the visible result only report rectangles through
 * Invalidate; pixels are written later, when the window calls PaintInto for each dirty rectangle.
 * The content is the drawing surface once one exists, otherwise the shared picture. PixelAt and
 * PaintInto both map through Stretched, Sample and TransparentKey, so those helpers must suit
 * both.
 */
#include "platform/ui/image_view.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/picture_loader.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Alpha is a yes or no here: any nonzero top byte paints the pixel at full strength, with no
// blending.
bool Opaque(std::uint32_t pixel) { return (pixel >> 24) != 0; }

// Where a stretched picture's row or column `at` of `bounds_side` comes from.
int Sample(int at, int source_side, int bounds_side) {
  // Multiplies in 64 bits before dividing, as the product may exceed an int. With 100 source
  // columns on 40, column 3 reads 300 / 40 = 7 and column 39 reads 97. `bounds_side` must not be
  // 0.
  return static_cast<int>(static_cast<std::int64_t>(at) * source_side / bounds_side);
}

}  // namespace

ImageView::ImageView(Window& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

// The old place needs repainting to uncover what lay beneath, the new one to show the image.
void ImageView::Moved(const Rect& old_bounds) {
  if (!visible_) return;
  owner_.Invalidate(old_bounds);
  owner_.Invalidate(bounds_);
}

void ImageView::Changed() {
  if (visible_) owner_.Invalidate(bounds_);
}

void ImageView::SetBounds(const Rect& bounds) {
  if (bounds == bounds_) return;
  const Rect old = bounds_;
  bounds_ = bounds;
  // Negative sides are stored as 0, so the rest of the class never sees a negative size.
  bounds_.width = std::max(bounds_.width, 0);
  bounds_.height = std::max(bounds_.height, 0);
  Moved(old);
}

void ImageView::SetLeft(int left) { SetBounds({left, bounds_.top, bounds_.width, bounds_.height}); }
void ImageView::SetTop(int top) { SetBounds({bounds_.left, top, bounds_.width, bounds_.height}); }
void ImageView::SetWidth(int width) { SetBounds({bounds_.left, bounds_.top, width, bounds_.height}); }
void ImageView::SetHeight(int height) { SetBounds({bounds_.left, bounds_.top, bounds_.width, height}); }

void ImageView::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Not through Changed(), which ignores a hidden image: on hiding, the area beneath must still be
  // repainted.
  owner_.Invalidate(bounds_);
}

void ImageView::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed();
}

void ImageView::SetStretch(bool stretch) {
  stretch_ = stretch;
  Changed();
}

// Takes effect at the next SetPicture; the picture already shown does not resize the image.
void ImageView::SetAutoSize(bool auto_size) { auto_size_ = auto_size; }

void ImageView::SetFillsWindow(bool align) {
  align_client_ = align;
  // Sizes the image once; the window repeats it on each resize. Turning the flag off leaves the
  // bounds as they are.
  if (align) SetBounds({0, 0, owner_.Width(), owner_.Height()});
}

void ImageView::SetPicture(std::shared_ptr<const Picture> picture) {
  if (picture && picture->Empty()) picture.reset();
  picture_ = std::move(picture);
  if (auto_size_ && picture_) {
    SetBounds({bounds_.left, bounds_.top, picture_->width, picture_->height});
  }
  // Needed even after SetBounds, which returns early when the new picture has the old one's size.
  Changed();
}

void ImageView::LoadPicture(std::string_view file_name) {
  SetPicture(std::make_shared<const Picture>(LoadPictureFile(file_name)));
}

void ImageView::DrawOnSurface(const Picture& picture) {
  // White with full alpha, so parts not yet drawn on still paint. From here on Shown() returns the
  // surface, and an assigned picture no longer appears.
  if (!surface_) surface_ = AllocatePicture(std::max(bounds_.width, 1), std::max(bounds_.height, 1), kWhite);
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

// A stretched picture is sampled where it is painted, never kept at the
// image's size: a background or splash stretched to a window as large as a
// skin may ask would cost as much as the window's frame.
bool ImageView::Stretched(const Picture& shown) const {
  return !surface_ && stretch_ && (shown.width != bounds_.width || shown.height != bounds_.height);
}

std::optional<std::uint32_t> ImageView::TransparentKey(const Picture& shown) const {
  // A transparent image leaves out the colour of its bottom-left pixel,
  // unless its picture carries a mask of its own.
  if (!transparent_) return std::nullopt;
  if (!surface_ && shown.has_mask) return std::nullopt;
  // Stretching may skip the source's last row, so the key comes from the last row actually
  // sampled: 100 rows on 40 give row 97, not 99.
  const int bottom = Stretched(shown) ? Sample(bounds_.height - 1, shown.height, bounds_.height) : shown.height - 1;
  return shown.At(0, bottom) & kRgbMask;
}

std::optional<std::uint32_t> ImageView::PixelAt(int x, int y) const {
  if (!visible_ || !bounds_.Contains(x, y)) return std::nullopt;
  const Picture* shown = Shown();
  if (!shown) return std::nullopt;
  int lx = x - bounds_.left;
  int ly = y - bounds_.top;
  if (Stretched(*shown)) {
    lx = Sample(lx, shown->width, bounds_.width);
    ly = Sample(ly, shown->height, bounds_.height);
  }
  // Without stretching, bounds larger than the picture leave a margin where nothing is painted.
  if (lx >= shown->width || ly >= shown->height) return std::nullopt;
  const std::uint32_t pixel = shown->At(lx, ly);
  if (!Opaque(pixel)) return std::nullopt;
  const auto key = TransparentKey(*shown);
  if (key && (pixel & kRgbMask) == *key) return std::nullopt;
  return pixel & kRgbMask;
}

void ImageView::PaintInto(std::uint32_t* frame, int frame_width, const Rect& clip) const {
  if (!visible_) return;
  const Picture* shown = Shown();
  if (!shown) return;
  const bool stretched = Stretched(*shown);
  // An unstretched picture is cut off at the bounds, or ends before them when it is smaller.
  const Rect content = stretched ? bounds_
                                 : Rect{bounds_.left, bounds_.top, std::min(bounds_.width, shown->width),
                                        std::min(bounds_.height, shown->height)};
  // `clip` must lie within the frame, because the target offsets below are not checked again.
  const Rect area = content.Intersect(clip);
  if (area.Empty()) return;
  const auto key = TransparentKey(*shown);
  const bool whole = !key && !shown->has_mask;  // every pixel paints
  const int skip = area.left - bounds_.left;    // columns left of the area
  // A stretched picture: the source column of each column painted.
  std::vector<int> columns;
  // The column mapping is the same for every row, so it is worked out once instead of dividing for
  // each pixel.
  if (stretched) {
    columns.resize(static_cast<std::size_t>(area.width));
    for (int i = 0; i < area.width; ++i) {
      columns[static_cast<std::size_t>(i)] = Sample(skip + i, shown->width, bounds_.width);
    }
  }
  for (int y = area.top; y < area.bottom(); ++y) {
    const int row = stretched ? Sample(y - bounds_.top, shown->height, bounds_.height) : y - bounds_.top;
    const std::uint32_t* source = &shown->pixels[static_cast<std::size_t>(row) * shown->width];
    std::uint32_t* target = frame + static_cast<std::size_t>(y) * frame_width + area.left;
    // With nothing to leave out and no scaling, a row is one straight copy, top byte included.
    if (whole && !stretched) {
      std::copy_n(source + skip, area.width, target);
      continue;
    }
    for (int i = 0; i < area.width; ++i) {
      const std::uint32_t pixel = source[stretched ? columns[static_cast<std::size_t>(i)] : skip + i];
      if (whole) {
        target[i] = pixel;
        continue;
      }
      if (!Opaque(pixel)) continue;
      // Compared without the top byte, since the key was masked the same way.
      if (key && (pixel & kRgbMask) == *key) continue;
      target[i] = pixel & kRgbMask;
    }
  }
}

}  // namespace platform
