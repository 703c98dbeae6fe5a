/*
 * Maps between a content frame and the window that shows it, and paints window pixels from that
 * frame. Scaled and Fitted settle the sizes, the factor and the area once; the point mappings,
 * WindowRectOf and Render read those same fields, so they agree on where the content lies. Render
 * blackens its target, clips it to the area, then repeats pixels for a whole factor or blends
 * neighbours for any other.
 */
#include "platform/display/view.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Blending weights are 256ths: two channels of a pixel are weighed in one
// 32-bit word without overflow.
constexpr int kWeightBits = 8;
constexpr int kWeightOne = 1 << kWeightBits;

struct Sample {
  int first;   // the nearer-left (or upper) content pixel
  int second;  // the next one, or the same at the edge
  int weight;  // of `second`, 0..kWeightOne
};

// Where the centre of each window pixel falls between two content pixels'
// centres, along one side.
std::vector<Sample> Samples(int from, int count, int area_start, int window_span, int content_span) {
  std::vector<Sample> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The halves line up pixel centres rather than corners. With 2 content pixels over 3 window
    // pixels the positions are -0.17, 0.5 and 1.17: the first and last clamp to pixels 0 and 1
    // with weight 0, and the middle one mixes both equally at weight 128.
    const double at = (from + i - area_start + 0.5) * content_span / window_span - 0.5;
    const double floor = std::floor(at);
    int first = static_cast<int>(floor);
    int weight = static_cast<int>(std::lround((at - floor) * kWeightOne));
    if (first < 0) {
      first = 0;
      weight = 0;
    }
    // Keeps both indexes inside the content, so the renderers read rows and columns without bounds
    // checks.
    if (first >= content_span - 1) {
      first = content_span - 1;
      weight = 0;
    }
    samples[static_cast<std::size_t>(i)] = {first, std::min(first + 1, content_span - 1), weight};
  }
  return samples;
}

// Needs a weight from 0 to 256. The two weights add up to 256, so the red and blue word peaks at
// 0xFF00FF00 and still fits 32 bits. The final masks drop fraction bits that slid into a
// neighbouring channel; the top byte of the inputs is lost.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight) {
  const std::uint32_t wb = static_cast<std::uint32_t>(weight);
  const std::uint32_t wa = kWeightOne - wb;
  const std::uint32_t red_blue = ((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb) >> kWeightBits;
  const std::uint32_t green = ((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb) >> kWeightBits;
  return (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

// C++ division truncates towards zero, which would turn -1/4 into 0; this gives -1, so points left
// of or above the area stay negative.
int FloorDiv(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
  return static_cast<int>(quotient);
}

}  // namespace

ViewTransform ViewTransform::Scaled(int content_width, int content_height, int scale) {
  ViewTransform view;
  // Raising the scale and both sides to at least 1 keeps the divisors in the mappings above zero.
  scale = std::max(scale, 1);
  view.content_width_ = std::max(content_width, 1);
  view.content_height_ = std::max(content_height, 1);
  view.window_width_ = view.content_width_ * scale;
  view.window_height_ = view.content_height_ * scale;
  view.factor_ = scale;
  view.whole_ = scale;
  view.area_ = {0, 0, view.window_width_, view.window_height_};
  return view;
}

ViewTransform ViewTransform::Fitted(int content_width, int content_height, int window_width, int window_height) {
  ViewTransform view;
  const std::int64_t w = view.content_width_ = std::max(content_width, 1);
  const std::int64_t h = view.content_height_ = std::max(content_height, 1);
  const std::int64_t ww = view.window_width_ = std::max(window_width, 1);
  const std::int64_t wh = view.window_height_ = std::max(window_height, 1);
  std::int64_t area_width = ww;
  std::int64_t area_height = wh;
  // Compares the two aspect ratios by cross-multiplying in 64 bits. For 640x480 in 1920x1080,
  // 921600 exceeds 691200, so height limits: the area is 1440x1080 at left 240, with factor 2.25.
  if (ww * h <= wh * w) {
    area_height = std::max<std::int64_t>(1, (h * ww + w / 2) / w);  // the width is what limits
  } else {
    area_width = std::max<std::int64_t>(1, (w * wh + h / 2) / h);
  }
  view.factor_ = static_cast<double>(area_width) / static_cast<double>(w);
  // Both sides must divide evenly by the same factor, because RenderWhole uses one repeat count
  // for both directions. An area smaller than the content gives 0 and is blended.
  const bool whole = area_width % w == 0 && area_height % h == 0 && area_width / w == area_height / h;
  view.whole_ = whole ? static_cast<int>(area_width / w) : 0;
  view.area_ = {static_cast<int>((ww - area_width) / 2), static_cast<int>((wh - area_height) / 2),
                static_cast<int>(area_width), static_cast<int>(area_height)};
  return view;
}

Point ViewTransform::ToContent(Point window) const {
  // The centre of the window pixel decides, so a point on the border never
  // rounds onto the content's edge.
  const auto along = [](int at, int start, int span, int content) {
    // Doubling both sides keeps the half pixel in integers. At factor 2.25 with the area starting
    // at 240, window x 239 gives -640/2880, which floors to -1, outside the content.
    return FloorDiv((2 * static_cast<std::int64_t>(at - start) + 1) * content, 2 * static_cast<std::int64_t>(span));
  };
  return {along(window.x, area_.left, area_.width, content_width_),
          along(window.y, area_.top, area_.height, content_height_)};
}

// Rounds down, so at a fractional factor it is not an exact inverse of ToContent: at 2.25, content
// x 3 shows at 6.75, giving offset 6, whose centre lies over content pixel 2.
Point ViewTransform::ToWindow(Point content) const {
  return {area_.left + FloorDiv(static_cast<std::int64_t>(content.x) * area_.width, content_width_),
          area_.top + FloorDiv(static_cast<std::int64_t>(content.y) * area_.height, content_height_)};
}

Rect ViewTransform::WindowRectOf(const Rect& content) const {
  // A blended window pixel weighs the two content pixels either side of
  // its centre.
  const int reach = Whole() ? 0 : 1;
  const Point top_left = ToWindow({content.left - reach, content.top - reach});
  // The far edge rounds up: a window pixel partly over the content changes.
  const auto up = [](int content_at, int start, int span, int content_span) {
    // Negating before and after FloorDiv turns rounding down into rounding up: 4.5 becomes 5.
    return start + static_cast<int>(-FloorDiv(-static_cast<std::int64_t>(content_at) * span, content_span));
  };
  const int right = up(content.right() + reach, area_.left, area_.width, content_width_);
  const int bottom = up(content.bottom() + reach, area_.top, area_.height, content_height_);
  // The extra reach can pass the content's edge, so the result is cut back to the area.
  return Rect{top_left.x, top_left.y, right - top_left.x, bottom - top_left.y}.Intersect(area_);
}

void ViewTransform::Render(const std::uint32_t* content, const Rect& target, std::uint32_t* out, int stride) const {
  // Blackening the whole target first covers the border; the content is then drawn over its own
  // part. Pixels between the target's width and the stride are left alone.
  for (int y = 0; y < target.height; ++y) {
    std::fill_n(out + static_cast<std::ptrdiff_t>(y) * stride, target.width, 0u);
  }
  const Rect inside = target.Intersect(area_);
  if (inside.Empty()) return;
  std::uint32_t* first =
      out + static_cast<std::ptrdiff_t>(inside.top - target.top) * stride + (inside.left - target.left);
  if (Whole()) {
    RenderWhole(content, inside, first, stride);
  } else {
    RenderBlended(content, inside, first, stride);
  }
}

void ViewTransform::RenderWhole(const std::uint32_t* content, const Rect& target, std::uint32_t* out,
                                int stride) const {
  // Render has already clipped the target to the area, so this offset is never negative and the
  // divisions below yield valid content indexes.
  const int first_x = target.left - area_.left;
  int built_row = -1;  // the content row the last line was built from
  for (int y = 0; y < target.height; ++y) {
    std::uint32_t* line = out + static_cast<std::ptrdiff_t>(y) * stride;
    const int source_y = (target.top + y - area_.top) / whole_;
    // Window rows from one content row are identical, so the line just above is copied. The
    // starting -1 matches no row, so the first line is always built.
    if (source_y == built_row) {
      std::copy_n(line - stride, target.width, line);
      continue;
    }
    const std::uint32_t* row = content + static_cast<std::ptrdiff_t>(source_y) * content_width_;
    int x = 0;
    for (int source_x = first_x / whole_; x < target.width; ++source_x) {
      const std::uint32_t pixel = row[source_x] & 0xFFFFFFu;
      // The first run may start partway through a content pixel: at factor 3 and offset 4, pixel 1
      // has 2 repeats left. The last run is cut at the target's edge.
      const int repeat = std::min(whole_ - (first_x + x) % whole_, target.width - x);
      std::fill_n(line + x, repeat, pixel);
      x += repeat;
    }
    built_row = source_y;
  }
}

void ViewTransform::RenderBlended(const std::uint32_t* content, const Rect& target, std::uint32_t* out,
                                  int stride) const {
  const std::vector<Sample> columns = Samples(target.left, target.width, area_.left, area_.width, content_width_);
  const std::vector<Sample> rows = Samples(target.top, target.height, area_.top, area_.height, content_height_);
  // Each content row is blended along the row once, into one of two lines
  // kept by row number: many window rows fall between the same two.
  std::vector<std::uint32_t> lines[2] = {std::vector<std::uint32_t>(static_cast<std::size_t>(target.width)),
                                         std::vector<std::uint32_t>(static_cast<std::size_t>(target.width))};
  int line_row[2] = {-1, -1};
  const auto blended_row = [&](int content_row) -> const std::uint32_t* {
    for (int k = 0; k < 2; ++k) {
      if (line_row[k] == content_row) return lines[k].data();
    }
    // The line not holding the other row this window row needs.
    const int k = line_row[0] == content_row - 1 ? 1 : 0;
    const std::uint32_t* row = content + static_cast<std::ptrdiff_t>(content_row) * content_width_;
    std::uint32_t* line = lines[k].data();
    for (int x = 0; x < target.width; ++x) {
      const Sample& column = columns[static_cast<std::size_t>(x)];
      line[x] = Blend(row[column.first], row[column.second], column.weight);
    }
    line_row[k] = content_row;
    return line;
  };
  for (int y = 0; y < target.height; ++y) {
    const Sample& row = rows[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = blended_row(row.first);
    // Asking for the second row never overwrites the first one's line, so `upper` stays valid.
    // With weight 0 the second row adds nothing and is not built.
    const std::uint32_t* lower = row.weight == 0 ? upper : blended_row(row.second);
    std::uint32_t* line = out + static_cast<std::ptrdiff_t>(y) * stride;
    if (row.weight == 0) {
      std::copy_n(upper, target.width, line);
      continue;
    }
    for (int x = 0; x < target.width; ++x) line[x] = Blend(upper[x], lower[x], row.weight);
  }
}

}  // namespace platform
