#pragma once
#include <string>

#include "menu/der.h"

// Reads the coded menu file and builds the whole tree with its pictures.
// Returns the root, which the caller owns; on failure frees what was built
// and raises.
TDer* LoadMenuTree(const std::string& file_name, platform::TForm& owner, const MenuItemObserver& observer = nullptr);
