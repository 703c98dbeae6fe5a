#pragma once
// The program's icon, drawn from packaging/skin-player.svg and built into
// the player as PNGs of several sizes.
#include <cstdint>
#include <span>
#include <vector>

namespace app {

std::vector<std::span<const std::uint8_t>> AppIconPngs();

}  // namespace app
