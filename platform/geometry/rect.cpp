/*
 * Works out the overlap and the bounding box of two rectangles from their edges.
 */
#include <algorithm>

#include "platform/geometry/geometry.h"

namespace platform {

Rect Rect::Intersect(const Rect& other) const {
  const int l = std::max(left, other.left);
  const int t = std::max(top, other.top);
  const int r = std::min(right(), other.right());
  const int b = std::min(bottom(), other.bottom());
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

Rect Rect::Union(const Rect& other) const {
  if (Empty()) return other;
  // An empty rectangle's position must not stretch the box, so the other one is returned exactly
  // as it is.
  if (other.Empty()) return *this;
  const int l = std::min(left, other.left);
  const int t = std::min(top, other.top);
  const int r = std::max(right(), other.right());
  const int b = std::max(bottom(), other.bottom());
  return {l, t, r - l, b - t};
}

}  // namespace platform
