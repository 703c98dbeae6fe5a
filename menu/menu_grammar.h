#pragma once
// What the player's parser and the author tools' review both read the menu
// text by: the keys of an item's pairs and the matching of brackets.
#include <array>
#include <cstddef>
#include <string_view>

namespace menu {

// The keys of an item's pairs, in the order an item gives them: the pictures
// for the three looks, the media, the place.
inline constexpr std::array<std::string_view, 6> kMenuKeys = {"pict1", "pict2", "pict3", "music", "left", "top"};
inline constexpr std::size_t kPictureKeys = 3;  // the first three, one per look
inline constexpr std::size_t kMusicKey = 3;
inline constexpr std::size_t kLeftKey = 4;
inline constexpr std::size_t kTopKey = 5;

// The "]" that matches the "[" at `open`, counting every bracket, also those
// inside values; npos when there is none before `end`.
std::size_t MatchBracket(std::string_view text, std::size_t open, std::size_t end = std::string_view::npos);

}  // namespace menu
