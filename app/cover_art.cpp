/*
 * Keeps PNG copies of pictures in a cache folder and hands out their file URLs. A copy is named by
 * a hash of the picture's content, so a file of that name stands for the picture already written,
 * and no other record is needed. No cache folder, an empty picture and a failed write all end in
 * "".
 */
#include "app/cover_art.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/desktop_controls.h"
#include "platform/graphics/raster/png_writer.h"

namespace app {

namespace {

// FNV-1a over the size, the mask flag and the pixels.
std::uint64_t ContentHash(const platform::Picture& picture) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 1099511628211ull;
    }
  };
  mix(static_cast<std::uint64_t>(picture.width));
  mix(static_cast<std::uint64_t>(picture.height));
  mix(picture.has_mask ? 1 : 0);
  // Without a mask the kOpaque bits are set first, so pictures that differ only there share one
  // file.
  for (const std::uint32_t pixel : picture.pixels) mix(picture.has_mask ? pixel : pixel | platform::kOpaque);
  return hash;
}

}  // namespace

std::string CacheFolder() {
  // A relative XDG_CACHE_HOME is invalid and ignored, as the base
  // directory rules say.
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/skin-player";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/skin-player";
  return "";
}

std::string CoverArtUrl(const platform::Picture& picture, const std::string& folder) {
  if (picture.Empty() || folder.empty()) return "";
  char name[32];
  std::snprintf(name, sizeof name, "item-%016llx.png", static_cast<unsigned long long>(ContentHash(picture)));
  const std::string path = folder + "/" + name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    // A failure here is not looked at: the write below then fails and gives "".
    std::filesystem::create_directories(folder, error);
    if (!platform::WritePngFile(picture, path)) return "";
  }
  return FileUri(path);
}

}  // namespace app
