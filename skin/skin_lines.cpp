/*
 * Turns the 0-based index of a skin line into the element and role it belongs to. The index is
 * checked against the line count, then against the splash time and window size lines, and then
 * against the picture and place ranges of each layout entry, whose helpers build the answer.
 */
#include "skin/skin_lines.h"

#include "platform/errors.h"
#include "platform/legacy_messages.h"
#include "skin/skin_layout.h"

namespace skin {

namespace {

// With exactly two pictures the role names the look; with more, the offset in the range joins the
// element's name, so offset 3 adds " 3" and the role stays "picture".
SkinLineMeaning PictureMeaning(const ElementLayout& layout, int index) {
  const int look = index - layout.pictures.first;
  std::string element(layout.name);
  std::string role = "picture";
  if (layout.pictures.count == 2) {
    role = look == kIdleLook ? layout.idle_look : layout.active_look;
  } else if (layout.pictures.count > 2) {
    element += " " + std::to_string(look);
  }
  return {SkinLineKind::kPicture, std::move(element), std::move(role)};
}

SkinLineMeaning PlaceMeaning(const ElementLayout& layout, int index) {
  // Places alternate left and top per image: offset 5 is the top of image 2, and an even offset
  // opens the pair.
  const int offset = index - layout.places.first;
  const bool left = offset % 2 == 0;
  return {SkinLineKind::kNumber, ImageName(layout, offset / 2), left ? "left" : "top", left};
}

}  // namespace

std::string SkinLineMeaning::Phrase() const {
  if (role == "picture") return "the " + element + " picture";
  return "the " + element + "'s " + role;
}

SkinLineMeaning MeaningOfSkinLine(int index) {
  if (index < 0 || index >= kSkinLineCount) {
    throw platform::ListIndexError(
        platform::LegacyText(platform::LegacyMessage::kListIndexOutOfBounds, std::to_string(index)));
  }
  if (index == kSplashTimeLine) return {SkinLineKind::kNumber, "splash", "time in milliseconds"};
  if (index == kWidthLine) return {SkinLineKind::kNumber, "window", "width", true};
  if (index == kHeightLine) return {SkinLineKind::kNumber, "window", "height"};
  for (const ElementLayout& layout : kSkinLayout) {
    if (layout.pictures.Holds(index)) return PictureMeaning(layout, index);
    if (layout.places.Holds(index)) return PlaceMeaning(layout, index);
  }
  // The table claims every other line (checked where it is defined).
  throw platform::ListIndexError(
      platform::LegacyText(platform::LegacyMessage::kListIndexOutOfBounds, std::to_string(index)));
}

}  // namespace skin
