/*
 * Builds a WM_DELETE_WINDOW client message by hand and sends it straight to the window, over a
 * display connection opened and closed within the call.
 */
#include "real_window/close_request.h"

#include <X11/Xlib.h>

namespace testing_support {

bool AskToClose(const std::string& display_name, const std::string& window_id) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window_id, nullptr, 0);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  // Closing the display also flushes the queued event, so no separate XFlush is needed.
  XCloseDisplay(display);
  return true;
}

}  // namespace testing_support
