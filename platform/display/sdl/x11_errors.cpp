/*
 * Replaces Xlib's process-wide protocol error handler with one that simply returns.
 */
#include "platform/display/sdl/x11_errors.h"

#include <X11/Xlib.h>

namespace platform {
namespace {

int IgnoreError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

void IgnoreX11ProtocolErrors() { XSetErrorHandler(IgnoreError); }

}  // namespace platform
