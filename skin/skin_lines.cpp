#include "skin/skin_lines.h"

#include "platform/errors.h"
#include "skin/skin_file.h"

namespace skin {

namespace {

const char* const kButtonLooks[][3] = {
    {"play button", "idle picture", "lit picture"},
    {"pause button", "idle picture", "lit picture"},
    {"stop button", "idle picture", "lit picture"},
    {"back button", "idle picture", "pressed picture"},
};

// The placed elements of lines 27 to 42, in line order.
const char* const kPlacedElements[] = {"play button", "pause button",      "stop button",    "back button",
                                       "help button", "time-mode button", "position track", "close button"};

const char* const kDigitNames[] = {"hours tens digit",   "hours units digit",   "minutes tens digit",
                                   "minutes units digit", "seconds tens digit", "seconds units digit"};

SkinLineMeaning Picture(std::string element, std::string role = "picture") {
  return {SkinLineKind::kPicture, std::move(element), std::move(role)};
}

SkinLineMeaning Number(std::string element, std::string role) {
  return {SkinLineKind::kNumber, std::move(element), std::move(role)};
}

}  // namespace

std::string SkinLineMeaning::Phrase() const {
  if (role == "picture") return "the " + element + " picture";
  return "the " + element + "'s " + role;
}

SkinLineMeaning MeaningOfSkinLine(int index) {
  if (index < 0 || index >= kSkinLineCount) {
    throw platform::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  if (index == kSplashTimeLine) return Number("splash", "time in milliseconds");
  if (index == kSplashLine) return Picture("splash");
  if (index == kBackgroundLine) return Picture("background");
  if (index >= kPlayLine && index < kHelpLine) {
    const auto& button = kButtonLooks[(index - kPlayLine) / 2];
    return Picture(button[0], button[1 + (index - kPlayLine) % 2]);
  }
  if (index == kHelpLine) return Picture("help button");
  if (index == kTimeModeLine) return Picture("time-mode button", "elapsed-time picture");
  if (index == kTimeModeLine + 1) return Picture("time-mode button", "remaining-time picture");
  if (index == kTrackLine) return Picture("position track");
  if (index == kThumbLine) return Picture("thumb");
  if (index == kCloseLine) return Picture("close button");
  if (index <= kLastPictureLine) return Picture("digit " + std::to_string(index - kDigitZeroLine));
  if (index == kWidthLine) return Number("window", "width");
  if (index == kHeightLine) return Number("window", "height");
  const int pair = (index - kFirstPlaceLine) / 2;
  const char* role = (index - kFirstPlaceLine) % 2 == 0 ? "left" : "top";
  if (pair < 8) return Number(kPlacedElements[pair], role);
  const int digit = pair - 8;
  const std::string display = digit < 6 ? "current time" : "total time";
  return Number(display + " " + kDigitNames[digit % 6], role);
}

}  // namespace skin
