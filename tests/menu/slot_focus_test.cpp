// Where the keyboard focus goes among slots, from their places alone.
#include "menu/slot_focus.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using menu::FocusMove;
using platform::Rect;

// Two rows of three 20 x 15 slots, 10 pixels apart.
const std::vector<Rect> kGrid = {{0, 0, 20, 15},  {30, 0, 20, 15},  {60, 0, 20, 15},
                                 {0, 30, 20, 15}, {30, 30, 20, 15}, {60, 30, 20, 15}};
// A slot far along the row and a nearer one just below it.
const std::vector<Rect> kRowAndNearer = {{0, 0, 20, 15}, {100, 0, 20, 15}, {30, 20, 20, 15}};
// Two slots off the row at the same distance, above and below.
const std::vector<Rect> kTie = {{0, 30, 20, 15}, {40, 60, 20, 15}, {40, 0, 20, 15}};
// Off the row only: the nearer one wins.
const std::vector<Rect> kOffRow = {{0, 0, 20, 15}, {200, 100, 20, 15}, {30, 40, 20, 15}};

TEST(SlotFocusTest, MovesFollowTabOrderAndThePlaces) {
  const struct {
    const char* what;
    const std::vector<Rect>* slots;
    std::optional<int> from;
    FocusMove move;
    std::optional<int> to;
  } cases[] = {
      {"nothing to focus", nullptr, std::nullopt, FocusMove::kNext, std::nullopt},
      {"Tab without focus takes the first", &kGrid, std::nullopt, FocusMove::kNext, 0},
      {"Shift+Tab without focus takes the last", &kGrid, std::nullopt, FocusMove::kPrevious, 5},
      {"an arrow without focus takes the first", &kGrid, std::nullopt, FocusMove::kLeft, 0},
      {"a focus beyond the slots counts as none", &kGrid, 9, FocusMove::kDown, 0},
      {"Tab goes on in slot order", &kGrid, 2, FocusMove::kNext, 3},
      {"Tab wraps round", &kGrid, 5, FocusMove::kNext, 0},
      {"Shift+Tab wraps round", &kGrid, 0, FocusMove::kPrevious, 5},
      {"right", &kGrid, 0, FocusMove::kRight, 1},
      {"left", &kGrid, 2, FocusMove::kLeft, 1},
      {"down", &kGrid, 1, FocusMove::kDown, 4},
      {"up", &kGrid, 5, FocusMove::kUp, 2},
      {"right at the edge stays", &kGrid, 2, FocusMove::kRight, 2},
      {"left at the edge stays", &kGrid, 3, FocusMove::kLeft, 3},
      {"up at the edge stays", &kGrid, 1, FocusMove::kUp, 1},
      {"down at the edge stays", &kGrid, 4, FocusMove::kDown, 4},
      {"the row's neighbour beats a nearer slot off the row", &kRowAndNearer, 0, FocusMove::kRight, 1},
      {"off the row, the nearest", &kOffRow, 0, FocusMove::kRight, 2},
      {"a tie goes to the lower slot", &kTie, 0, FocusMove::kRight, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Rect> slots = c.slots ? *c.slots : std::vector<Rect>{};
    EXPECT_EQ(menu::MoveFocus(slots, c.from, c.move), c.to);
  }
  const std::vector<Rect> one = {{5, 5, 10, 10}};
  for (FocusMove move : {FocusMove::kNext, FocusMove::kPrevious, FocusMove::kLeft, FocusMove::kDown}) {
    EXPECT_EQ(menu::MoveFocus(one, 0, move), 0);
  }
}

}  // namespace
