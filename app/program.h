#pragma once
#include "platform/display/display.h"
#include "platform/media/media_device.h"

// The whole run of the player on a display and a media system: start-up,
// the event loop and shutdown. Returns the process exit code.
int RunPlayer(platform::Display& display, platform::MediaSystem& media);
