#pragma once
// PNG files of window frames, through libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace skin_tool {

// `pixels` are 0x..RRGGBB row by row from the top (the top byte is ignored).
// Raises platform::FileOpenError when the file cannot be written.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};
// Raises platform::FileOpenError when the file cannot be read as a PNG.
PngPixels ReadPng(const std::string& path);

}  // namespace skin_tool
