/*
 * Builds a list of figures in which only the last can still grow, and only while open_ is true;
 * points_ is kept equal to the total number of points stored.
 */
#include "platform/graphics/draw/path.h"

#include "platform/graphics/draw/shapes.h"

namespace platform::metafile {

void Path::MoveTo(Point to) {
  // A figure that is only a starting point gives way to the next one.
  if (open_ && figures_.back().points.size() == 1) {
    // One point replaces another, so points_ stays the same.
    figures_.back().points.front() = to;
    return;
  }
  figures_.push_back({{to}, false});
  open_ = true;
  ++points_;
}

Ring& Path::Open(Point from) {
  if (!open_) {
    figures_.push_back({{from}, false});
    open_ = true;
    ++points_;
  }
  return figures_.back().points;
}

void Path::LineTo(Point from, Point to) {
  Open(from).push_back(to);
  ++points_;
}

void Path::BezierTo(Point from, Point control1, Point control2, Point to, WorkBudget& budget) {
  Ring& points = Open(from);
  // The flattening appends as many points as the curve needs, so the count comes from how much the
  // ring grew.
  const std::size_t before = points.size();
  FlattenBezier(points.back(), control1, control2, to, budget, points);
  points_ += points.size() - before;
}

void Path::CloseFigure() {
  if (!open_) return;
  figures_.back().closed = true;
  open_ = false;
}

void Path::AddClosed(Ring points) {
  // Marks a figure still being drawn as closed, and leaves open_ false so a later LineTo cannot
  // extend the ring added here.
  CloseFigure();
  points_ += points.size();
  figures_.push_back({std::move(points), true});
}

std::vector<Ring> Path::Rings() const {
  std::vector<Ring> rings;
  rings.reserve(figures_.size());
  for (const Figure& f : figures_) rings.push_back(f.points);
  return rings;
}

}  // namespace platform::metafile
