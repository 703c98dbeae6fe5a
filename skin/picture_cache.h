#pragma once
// Skin pictures decoded once and shared by every image that shows them.
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/picture/picture.h"

namespace skin {

class PictureCache {
 public:
  // Names are taken relative to `folder` (with its trailing separator).
  explicit PictureCache(std::string folder) : folder_(std::move(folder)) {}

  // Decodes on first use; raises the loader's error (FileOpenError, PictureError).
  std::shared_ptr<const platform::Picture> Get(const std::string& name);

 private:
  std::string folder_;
  std::map<std::string, std::shared_ptr<const platform::Picture>> pictures_;
};

}  // namespace skin
