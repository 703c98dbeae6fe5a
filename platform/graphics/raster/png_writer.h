#pragma once
// Writes a picture as a PNG file, for other programs to show.
#include <string>

#include "platform/graphics/picture/picture.h"

namespace platform {

// Writes `picture` (its mask as the alpha channel) to `path` whole or not at
// all: the file appears only once complete. False when it cannot be written.
bool WritePngFile(const Picture& picture, const std::string& path);

}  // namespace platform
