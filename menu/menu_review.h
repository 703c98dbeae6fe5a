#pragma once
// A second reading of the menu text, along its grammar, for the author tools.
// The player's parser only says that it refuses a text; this one names the
// place and what was expected there, and notes what the player accepts but
// an author rarely means. It never decides whether the player refuses a
// text: menu_check.h asks the player's own parser for that.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace menu {

enum class FindingKind {
  kMistake,  // the text leaves the grammar here: the player misreads it or refuses it
  kAdvice,   // read as written, but rarely meant
};

struct Finding {
  std::size_t offset;  // bytes into the text
  FindingKind kind;
  std::string message;
};

// A picture value where the grammar reads it.
struct PictureValue {
  std::size_t offset;
  std::string name;
};

struct MenuReview {
  std::vector<Finding> findings;       // in the order of the text
  std::vector<PictureValue> pictures;  // each non-empty one, in the order the player loads them
};

// Reads `text` (UTF-8, as the player holds it) until the end or the first
// place past which the reading can no longer follow the player's.
MenuReview ReviewMenuText(std::string_view text);

// Where a byte offset lies, counted as an editor counts: lines and columns
// from 1, a column per character. LF, CR LF and a lone CR end a line.
struct TextPlace {
  int line;
  int column;
};
TextPlace PlaceInText(std::string_view text, std::size_t offset);

}  // namespace menu
