#pragma once
// Wide and dashed lines of the metafile canvas, in picture pixels. Private to
// platform/graphics.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/metafile_raster.h"

namespace platform::metafile {

enum class Cap { kRound, kSquare, kFlat };
enum class Join { kRound, kBevel, kMiter };

struct StrokeStyle {
  double width = 1;
  Cap cap = Cap::kRound;
  Join join = Join::kRound;
  // The longest miter allowed, as a multiple of the width; longer ones are
  // bevelled.
  double miter_limit = 10;
};

// The outline of a wide line through `points`, as pieces (one per segment,
// join and cap) that are filled together by the nonzero rule. A closed line
// joins its last point to its first.
std::vector<Ring> StrokeOutline(std::span<const Point> points, bool closed, const StrokeStyle& style);

struct Box {
  double left, top, right, bottom;
};

// The dashes of a line through `points`: `pattern` gives the lengths of
// dash, gap, dash, gap ... in pixels, repeated from the line's start (a
// closed line runs on through its closing segment). Dashes wholly outside
// `visible` are left out, so a long line far outside the picture costs
// little; every dash and every pattern step costs the budget a unit.
std::vector<Ring> SplitDashes(std::span<const Point> points, bool closed, std::span<const double> pattern,
                              const Box& visible, WorkBudget& budget);

}  // namespace platform::metafile
