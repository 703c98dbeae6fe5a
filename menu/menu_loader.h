#pragma once
// The menu as the player loads it at start: every picture is read and
// checked once, on all cores (a JPEG by decoding an eighth of it, which
// refuses what the whole decode refuses); only the files' bytes are kept,
// and a level's pictures are decoded whole when it is shown.
#include <memory>
#include <string>

#include "menu/menu_node.h"

namespace menu {

// Reads, decodes and parses the coded menu file and checks its pictures.
// Raises what LoadMenu with LoadMenuPicture would raise: the first fault in
// the order of the text, be it a picture's or the text's own, naming the
// menu file and the picture it was reading. The pictures' relative names are
// read from `picture_folder` (with its trailing "/"; empty: the working
// folder); errors name them as the menu does.
std::unique_ptr<MenuNode> LoadMenuKeepingFiles(const std::string& file_name, const std::string& picture_folder = {});

}  // namespace menu
