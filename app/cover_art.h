#pragma once
// The picture the desktop shows beside the playing item: the item's normal
// picture as a PNG in the user's cache folder.
#include <string>

#include "platform/graphics/picture/picture.h"

namespace app {

// $XDG_CACHE_HOME/skin-player, or ~/.cache/skin-player; "" when neither
// can be told.
std::string CacheFolder();

// The file:// URL of a PNG of `picture` in `folder` (made if need be). The
// file is named by the picture's content, so it is written once and a
// changed picture gets a new name. "" for an empty picture or when it cannot
// be written.
std::string CoverArtUrl(const platform::Picture& picture, const std::string& folder);

}  // namespace app
