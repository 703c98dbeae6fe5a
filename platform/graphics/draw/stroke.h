#pragma once
// Wide and dashed lines of the metafile canvas, in picture pixels. Private to
// platform/graphics.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/graphics/draw/rasterizer.h"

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

using RingSink = std::function<void(Ring&& ring)>;

// The outline of a wide line through `points`, as pieces (one per segment,
// join and cap), each handed to `piece` as it is made, that are filled
// together by the nonzero rule. A closed line joins its last point to its
// first.
void StrokeOutline(std::span<const Point> points, bool closed, const StrokeStyle& style, const RingSink& piece);

struct Box {
  double left, top, right, bottom;
};

// The dashes of a line through `points`, each handed to `dash` as a line of
// its own: `pattern` gives the lengths of dash, gap, dash, gap ... in
// pixels, repeated from the line's start (a closed line runs on through its
// closing segment). Dashes wholly outside `visible` are left out, so a long
// line far outside the picture costs little; every dash and every pattern
// step costs the budget a unit.
void SplitDashes(std::span<const Point> points, bool closed, std::span<const double> pattern, const Box& visible,
                 WorkBudget& budget, const RingSink& dash);

}  // namespace platform::metafile
