/*
 * Turns a focus move into a slot index by calculation on rectangles alone, keeping nothing between
 * calls. MoveFocus settles the empty level, a missing or out-of-range focus and the two Tab moves
 * itself. The four arrows go on to Nearest, which scores the slots on the move's side and picks
 * the best.
 */
#include "menu/slot_focus.h"

#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace menu {

namespace {

// Twice the centre, so that odd sizes need no halves.
struct Centre {
  std::int64_t x;
  std::int64_t y;
};

Centre CentreOf(const platform::Rect& r) {
  return {2 * static_cast<std::int64_t>(r.left) + r.width, 2 * static_cast<std::int64_t>(r.top) + r.height};
}

// Half-open spans: 0 to 10 and 10 to 20 only touch, so they do not overlap.
bool Overlap(int a_start, int a_size, int b_start, int b_size) {
  return a_start < b_start + b_size && b_start < a_start + a_size;
}

std::optional<int> Nearest(std::span<const platform::Rect> slots, int from, FocusMove move) {
  const platform::Rect& here = slots[static_cast<std::size_t>(from)];
  const Centre c = CentreOf(here);
  const bool horizontal = move == FocusMove::kLeft || move == FocusMove::kRight;
  const int sign = move == FocusMove::kRight || move == FocusMove::kDown ? 1 : -1;
  std::optional<int> best;
  std::tuple<int, std::int64_t> best_key{};
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    if (i == from) continue;
    const platform::Rect& there = slots[static_cast<std::size_t>(i)];
    const Centre d = CentreOf(there);
    // Positive on the move's side, in doubled units: for kLeft, centre x 50 seen from 200 gives -1
    // * (100 - 400) = 300.
    const std::int64_t along = sign * (horizontal ? d.x - c.x : d.y - c.y);
    if (along <= 0) continue;
    const std::int64_t across = std::llabs(horizontal ? d.y - c.y : d.x - c.x);
    const bool in_line = horizontal ? Overlap(here.top, here.height, there.top, there.height)
                                    : Overlap(here.left, here.width, there.left, there.width);
    // Off the focus's row a slot counts as farther, so the eye's neighbour wins.
    const std::tuple<int, std::int64_t> key{in_line ? 0 : 1, along + 2 * across};
    // Strictly less, so the first of equal keys stays and the lower index wins.
    if (!best || key < best_key) {
      best = i;
      best_key = key;
    }
  }
  return best ? best : std::optional<int>(from);
}

}  // namespace

std::optional<int> MoveFocus(std::span<const platform::Rect> slots, std::optional<int> from, FocusMove move) {
  const int count = static_cast<int>(slots.size());
  if (count == 0) return std::nullopt;
  if (!from || *from < 0 || *from >= count) return move == FocusMove::kPrevious ? count - 1 : 0;
  switch (move) {
    case FocusMove::kNext: return (*from + 1) % count;
    // Adding count keeps the remainder from going negative: from 0 of 5, (0 + 5 - 1) % 5 = 4.
    case FocusMove::kPrevious: return (*from + count - 1) % count;
    default: return Nearest(slots, *from, move);
  }
}

}  // namespace menu
