#pragma once
// The program's icon as the window system takes it.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// _NET_WM_ICON's contents for the PNG pictures, largest last: for each,
// its width, its height and its pixels as 0xAARRGGBB. A picture libpng
// cannot read is left out.
std::vector<unsigned long> IconCardinals(std::span<const std::span<const std::uint8_t>> pngs);

// Sets _NET_WM_ICON on an X11 window; elsewhere nothing.
void SetX11Icon(SDL_Window* window, const std::vector<unsigned long>& cardinals);

}  // namespace platform
