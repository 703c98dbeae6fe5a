// The floor for the first-frame benchmark: a borderless SDL window that
// shows one frame through its software surface and does nothing else.
// Prints the monotonic clock (ms) at the moment the frame was presented.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstring>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 612, 393, SDL_WINDOW_BORDERLESS);
  if (!window) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x2b, 0x2f, 0x36));
  SDL_UpdateWindowSurface(window);
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%.3f\n", now.tv_sec * 1000.0 + now.tv_nsec / 1e6);
  std::fflush(stdout);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
