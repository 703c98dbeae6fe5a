#pragma once
#include <memory>

#include "platform/display/display.h"

namespace platform {

// The real windows, through SDL2's software window surfaces (no OpenGL: we
// composite in software already, and loading GL costs start-up time and memory).
std::unique_ptr<Display> CreateSdlDisplay();

}  // namespace platform
