/*
 * Checks the skin table at compile time, so a row that breaks one of its rules stops the build.
 * Each check walks the rows and returns false at the first breach; the static_asserts run them.
 * ImageName works at run time and relies on the checked rule that an element with several images
 * has one per display digit name.
 */
#include "skin/skin_layout.h"

#include <array>
#include <iterator>

namespace skin {

namespace {

// How many elements claim each line.
constexpr std::array<int, kSkinLineCount> ClaimsPerLine() {
  std::array<int, kSkinLineCount> claims{};
  for (const ElementLayout& layout : kSkinLayout) {
    // A line claimed twice counts 2 and an unclaimed one 0; an index outside the array is itself
    // an error in constant evaluation.
    for (int line = layout.pictures.first; line < layout.pictures.end(); ++line) ++claims[line];
    for (int line = layout.places.first; line < layout.places.end(); ++line) ++claims[line];
  }
  return claims;
}

constexpr bool EveryElementLineClaimedOnce() {
  const auto claims = ClaimsPerLine();
  for (int line = 0; line < kSkinLineCount; ++line) {
    const bool setting = line == kSplashTimeLine || line == kWidthLine || line == kHeightLine;
    if (claims[line] != (setting ? 0 : 1)) return false;
  }
  return true;
}

constexpr bool PicturesAndPlacesInTheirBlocks() {
  for (const ElementLayout& layout : kSkinLayout) {
    if (layout.pictures.count > 0 &&
        (layout.pictures.first < kFirstPictureLine || layout.pictures.end() - 1 > kLastPictureLine)) {
      return false;
    }
    if ((layout.places.count > 0) != (layout.placing == Placing::kAtPlace)) return false;
    if (layout.places.count % 2 != 0) return false;
    if (layout.places.count > 0 &&
        (layout.places.first < kFirstPlaceLine || layout.places.end() - 1 > kLastPlaceLine)) {
      return false;
    }
    // Look names are required for exactly the elements with two pictures, and both or neither must
    // be given.
    if ((layout.pictures.count == 2) != !layout.idle_look.empty() ||
        layout.idle_look.empty() != layout.active_look.empty()) {
      return false;
    }
    // Several images are the digits of a time display.
    if (ImageCount(layout) > 1 && ImageCount(layout) != std::ssize(kDisplayDigitNames)) return false;
    // The start look must exist among the pictures of the element shown: stop starts at look 1 of
    // two, the time displays at 0 of ten.
    if (ImageCount(layout) > 0 && layout.first_look >= LayoutOf(layout.shows).pictures.count) return false;
  }
  return true;
}

// Every layer from the bottom to the top holds one element, but the menu's.
constexpr bool LayersStackOnce() {
  std::array<int, kLayerCount> used{};
  for (const ElementLayout& layout : kSkinLayout) {
    if ((layout.placing == Placing::kNoImage) != (layout.layer < 0)) return false;
    if (layout.layer >= kLayerCount || layout.layer == kMenuLayer) return false;
    if (layout.layer >= 0) ++used[layout.layer];
  }
  // The twelve elements with images fill layers 0 to 12 except 9, so a gap or a shared layer fails
  // here.
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (used[layer] != (layer == kMenuLayer ? 0 : 1)) return false;
  }
  return true;
}

constexpr bool RowsInElementOrder() {
  int row = 0;
  for (const ElementLayout& layout : kSkinLayout) {
    if (static_cast<int>(layout.element) != row++) return false;
  }
  return true;
}

static_assert(EveryElementLineClaimedOnce(), "every line but the settings belongs to exactly one element");
static_assert(PicturesAndPlacesInTheirBlocks(), "pictures and places lie in their blocks, places in pairs");
static_assert(LayersStackOnce(), "one element per layer, the menu's layer left free");
static_assert(RowsInElementOrder(), "LayoutOf indexes the table by element");

}  // namespace

std::string ImageName(const ElementLayout& layout, int index) {
  std::string name(layout.name);
  // The index is ignored for a single image; for the total time, index 3 gives "total time minutes
  // units digit".
  if (ImageCount(layout) > 1) (name += ' ') += kDisplayDigitNames[index];
  return name;
}

}  // namespace skin
