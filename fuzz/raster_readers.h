#pragma once
// The raster formats' readers, which need the raster decoders alone.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "fuzz/reader.h"
#include "platform/errors.h"
#include "platform/graphics/raster/bmp_decoder.h"
#include "platform/graphics/raster/gif_decoder.h"
#include "platform/graphics/raster/ico_decoder.h"
#include "platform/graphics/raster/jpeg_decoder.h"

namespace fuzz {

// A whole picture, as the picture loader decodes a file of its format.
template <platform::Picture (*kDecode)(std::span<const std::uint8_t>)>
void ReadPicture(std::span<const std::uint8_t> data) {
  kDecode(data);
}

// The whole picture and the eighth that the menu's check decodes must take
// the same data, and refuse the same data with the same message.
inline void ReadJpeg(std::span<const std::uint8_t> data) {
  std::string eighth = "taken";
  try {
    platform::DecodeJpegEighth(data);
  } catch (const platform::Exception& error) {
    eighth = error.what();
  }
  try {
    platform::DecodeJpeg(data);
  } catch (const platform::Exception& error) {
    if (eighth != error.what()) {
      throw std::logic_error("the check says \"" + eighth + "\", the decode \"" + error.what() + "\"");
    }
    throw;
  }
  if (eighth != "taken") throw std::logic_error("the check refuses what the decode takes: " + eighth);
}

inline constexpr Reader kRasterReaders[] = {
    {"bmp", ReadPicture<platform::DecodeBmp>},
    {"ico", ReadPicture<platform::DecodeIco>},
    {"gif", ReadPicture<platform::DecodeGif>},
    {"jpeg", ReadJpeg},
};

}  // namespace fuzz
