#pragma once

namespace platform {

// Xlib's default handler ends the process on any protocol error, such as a
// request that meets a window the server has just destroyed at shutdown.
// Such errors change nothing for us, so they are ignored instead.
void IgnoreX11ProtocolErrors();

}  // namespace platform
