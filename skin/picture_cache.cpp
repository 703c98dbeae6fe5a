/*
 * Keeps decoded pictures in a map keyed by folder plus name and shares them by pointer.
 */
#include "skin/picture_cache.h"

#include "platform/graphics/picture_loader.h"

namespace skin {

std::shared_ptr<const platform::Picture> PictureCache::Get(const std::string& name) {
  const std::string file = folder_ + name;
  if (auto it = pictures_.find(file); it != pictures_.end()) return it->second;
  // When loading raises, nothing is stored, so a later Get tries the file again.
  auto picture = std::make_shared<const platform::Picture>(platform::LoadPictureFile(file));
  pictures_.emplace(file, picture);
  return picture;
}

}  // namespace skin
