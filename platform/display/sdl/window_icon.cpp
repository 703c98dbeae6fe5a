/*
 * Turns PNG icons into the flat number list an X11 window property wants, and puts that list on a
 * window. IconCardinals decodes through libpng's simplified API. SetX11Icon hands the result to
 * Xlib through the window handles SDL exposes.
 */
#include "platform/display/sdl/window_icon.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

namespace platform {

std::vector<unsigned long> IconCardinals(std::span<const std::span<const std::uint8_t>> pngs) {
  std::vector<unsigned long> cardinals;
  for (const auto png : pngs) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) continue;
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    // BGRA bytes on a little-endian machine are 0xAARRGGBB words.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
      png_image_free(&image);
      continue;
    }
    // Nothing is appended until the whole picture has decoded, so a failed one leaves no stray
    // header. A 16 by 16 icon adds 258 entries.
    cardinals.push_back(image.width);
    cardinals.push_back(image.height);
    cardinals.insert(cardinals.end(), pixels.begin(), pixels.end());
  }
  return cardinals;
}

void SetX11Icon(SDL_Window* window, const std::vector<unsigned long>& cardinals) {
  if (cardinals.empty()) return;
  SDL_SysWMinfo info;
  // SDL checks this version, so it must be set before the call below.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* display = info.info.x11.display;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  // Format 32 properties are passed as longs, whatever their size.
  XChangeProperty(display, info.info.x11.window, icon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(cardinals.data()), static_cast<int>(cardinals.size()));
  // Sends the buffered request now.
  XFlush(display);
}

}  // namespace platform
