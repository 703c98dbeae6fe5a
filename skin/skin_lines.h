#pragma once
// What each line of player.ini holds, by its 0-based index, for tools that
// explain a skin or name the line a fault is on.
#include <string>

namespace skin {

enum class SkinLineKind { kNumber, kPicture };

struct SkinLineMeaning {
  SkinLineKind kind = SkinLineKind::kNumber;
  // The thing the line belongs to ("play button", "digit 3", "window") and
  // what of it the line gives ("idle picture", "left", "width", "picture").
  std::string element;
  std::string role;
  // The line and the next are read together: a left and its top, the width
  // and the height.
  bool opens_pair = false;
  // The element and role as one phrase: "the play button's idle picture",
  // "the digit 3 picture", "the window's width".
  std::string Phrase() const;
};

// Index 0 to kSkinLineCount - 1; an index outside that has no meaning and
// raises ListIndexError, as reading the line would.
SkinLineMeaning MeaningOfSkinLine(int index);

}  // namespace skin
