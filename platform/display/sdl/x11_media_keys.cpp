#include "platform/display/sdl/x11_media_keys.h"

#include <SDL_syswm.h>
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>

namespace platform {

void WatchX11MediaKeys() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool IsX11PauseKey(const SDL_SysWMEvent& event) {
  if (!event.msg || event.msg->subsystem != SDL_SYSWM_X11) return false;
  XEvent x = event.msg->msg.x11.event;
  // Some keymaps put Pause on the Play key's shifted level.
  const int level = (x.xkey.state & ShiftMask) ? 1 : 0;
  return x.type == KeyPress && XLookupKeysym(&x.xkey, level) == XF86XK_AudioPause;
}

}  // namespace platform
