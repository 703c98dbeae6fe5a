/*
 * Finds the end of a bracket group in one forward scan that counts the nesting depth.
 */
#include "menu/menu_grammar.h"

#include <algorithm>

namespace menu {

// `open` must stand on a "[", or the unsigned depth could drop below zero. For "[a[b]]" from 0 the
// depth runs 1, 2, 1, 0 and the result is 5.
std::size_t MatchBracket(std::string_view text, std::size_t open, std::size_t end) {
  end = std::min(end, text.size());
  std::size_t depth = 0;
  for (std::size_t i = open; i < end; ++i) {
    if (text[i] == '[') {
      ++depth;
    } else if (text[i] == ']' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace menu
