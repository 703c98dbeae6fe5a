#pragma once
// The path a metafile builds between its begin- and end-path records, in
// picture pixels, curves already flattened. Private to platform/graphics.
#include <cstddef>
#include <vector>

#include "platform/graphics/draw/rasterizer.h"

namespace platform::metafile {

// Points of a path, and of all saved states' paths together: far beyond
// honest clip art, and a few tens of megabytes at most.
inline constexpr std::size_t kMaxPathPoints = std::size_t{1} << 20;

struct Figure {
  Ring points;
  bool closed = false;
};

class Path {
 public:
  // Starts a new figure at `to`.
  void MoveTo(Point to);
  // Continue the open figure, or start one at `from` (the current position)
  // when there is none.
  void LineTo(Point from, Point to);
  void BezierTo(Point from, Point control1, Point control2, Point to, WorkBudget& budget);
  // Closes the open figure; what follows starts a new one.
  void CloseFigure();
  // A figure of its own, closed.
  void AddClosed(Ring points);

  const std::vector<Figure>& figures() const { return figures_; }
  std::size_t point_count() const { return points_; }
  // Every figure as a ring, closed or not, as a fill takes them.
  std::vector<Ring> Rings() const;

 private:
  Ring& Open(Point from);

  std::vector<Figure> figures_;
  bool open_ = false;
  std::size_t points_ = 0;
};

}  // namespace platform::metafile
