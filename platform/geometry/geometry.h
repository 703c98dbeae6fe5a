#pragma once
// Points, sizes and rectangles, for every part that places or draws: whole
// pixels for windows, views and pictures; sub-pixel for the drawing engine.

namespace platform {

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(int x, int y) const { return x >= left && y >= top && x < right() && y < bottom(); }
  Rect Intersect(const Rect& other) const;
  Rect Union(const Rect& other) const;
  bool operator==(const Rect&) const = default;
};

// A point between pixels, as the drawing engine keeps them.
struct PointF {
  double x = 0;
  double y = 0;
};

// A box by its edges, in the drawing engine's units: from (left, top) up to
// (right, bottom), either way round as files give them.
struct BoxF {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

}  // namespace platform
