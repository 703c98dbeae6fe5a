#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/picture/picture.h"

namespace platform {

// Loads a picture file, choosing the decoder by the text
// after the last dot, without regard to case: bmp, ico, wmf, emf, jpg, jpeg,
// gif. Raises PictureError "Unknown picture file extension (.%s)" for any
// other extension, FileOpenError "Cannot open file %s" when the file cannot be
// read, and the decoder's own PictureError for damaged data; each names the
// file it was reading. A relative name is read from `folder` (with its
// trailing "/"; empty: the working folder), and errors name it as given.
Picture LoadPictureFile(std::string_view file_name, std::string_view folder = {});

// Raises the error LoadPictureFile gives for a name whose extension no
// decoder takes, without opening the file.
void CheckPictureExtension(std::string_view file_name);

// The extension that picks the decoder of `file_name`, without its dot;
// raises the error CheckPictureExtension gives.
std::string_view PictureFileExtension(std::string_view file_name);

// The same choice of decoder for bytes already in memory; `extension` is
// given without its dot.
Picture DecodePicture(std::string_view extension, std::span<const std::uint8_t> data);

// Raises exactly what DecodePicture raises for the same bytes, keeping no
// pixels; quicker where a decoder can find every fault without making the
// whole picture (JPEG decodes an eighth of it).
void CheckPicture(std::string_view extension, std::span<const std::uint8_t> data);

}  // namespace platform
