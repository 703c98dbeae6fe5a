#pragma once
// Where the keyboard focus goes among the slots of a level, from their places
// alone.
#include <optional>
#include <span>

#include "platform/display/display.h"

namespace menu {

enum class FocusMove { kNext, kPrevious, kLeft, kRight, kUp, kDown };

// `slots` holds the rectangles of the level's shown slots, slot k at index k;
// `from` is the focused slot, if any. Tab order is slot order and wraps
// round. An arrow goes to the nearest slot whose centre lies that way,
// preferring one that shares a row (or column) with the focus; at the edge,
// with nothing that way, the focus stays. Without a focus, Previous takes the
// last slot and every other move the first. Ties go to the lower slot.
std::optional<int> MoveFocus(std::span<const platform::Rect> slots, std::optional<int> from, FocusMove move);

}  // namespace menu
