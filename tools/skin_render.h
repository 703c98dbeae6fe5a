#pragma once
// Pictures of the main window in every state worth seeing, drawn by the
// player itself on the in-memory display.
#include <cstdint>
#include <string>
#include <vector>

namespace skin_tool {

struct RenderedState {
  std::string name;   // the file name without ".png": "menu-2-hovered"
  std::string title;  // what the state is, for people
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x..RRGGBB row by row from the top, as presented
};

// Lengths and positions the states are drawn at, in milliseconds.
inline constexpr int kShownLength = ((2 * 60 + 34) * 60 + 56) * 1000;    // 02:34:56
inline constexpr int kShownPosition = ((1 * 60 + 23) * 60 + 45) * 1000;  // 01:23:45
inline constexpr int kLongLength = 62 * 3600 * 1000;                     // 62:00:00
inline constexpr int kLongPosition = ((61 * 60 + 2) * 60 + 3) * 1000;    // 61:02:03

// `program_dir` as the player holds it (with its trailing separator);
// relative menu names are taken from `base_folder`, as the player's base
// folder (see app::PlayerOptions). Raises platform::Exception
// with the player's messages when it does not start on the skin. Boxes the
// player showed on the way (a splash that cannot be shown, say) are added to
// `shown_boxes`.
std::vector<RenderedState> RenderStates(const std::string& program_dir, const std::string& base_folder,
                                        std::vector<std::string>& shown_boxes);

// One PNG per state and index.html showing them all, into `out_dir` (UTF-8),
// which is made when missing.
void WriteStates(const std::vector<RenderedState>& states, const std::string& out_dir);

}  // namespace skin_tool
