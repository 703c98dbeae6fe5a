#pragma once
// The layout of player.ini, written down once: for every element of the skin
// the lines that name its pictures, the lines that place its images, the
// picture it shows first, and how its images sit in the main window. The
// reader, the main window, the skin check and skin-tool explain all follow
// this table, so a line moves for all of them at once.
#include <string>
#include <string_view>

namespace skin {

// 0-based line indexes of the settings that belong to no element.
inline constexpr int kSkinLineCount = 69;
inline constexpr int kSplashTimeLine = 0;
inline constexpr int kWidthLine = 67;
inline constexpr int kHeightLine = 68;
// Every line in between names a picture ...
inline constexpr int kFirstPictureLine = 1;
inline constexpr int kLastPictureLine = 26;
// ... or gives a place: a left line, then a top line.
inline constexpr int kFirstPlaceLine = 27;
inline constexpr int kLastPlaceLine = 66;

enum class Element {
  kSplash,
  kBackground,
  kPlay,
  kPause,
  kStop,
  kBack,
  kHelp,
  kTimeMode,
  kTrack,
  kThumb,
  kClose,
  kDigits,  // the ten digit pictures, shown by the two time displays
  kCurrentTime,
  kTotalTime,
};

// Consecutive lines: `count` of them from `first`.
struct LineRange {
  int first = 0;
  int count = 0;

  constexpr int end() const { return first + count; }
  constexpr bool Holds(int line) const { return line >= first && line < end(); }
};

// Where an element's images sit in the main window.
enum class Placing {
  kNoImage,      // its picture is shown elsewhere: the splash window, the time displays
  kFillsWindow,  // stretched over the whole window
  kAtPlace,      // one image per left and top pair of its place lines
  kOnTrack,      // centred on the position track (ThumbTop), moved along it
};

// A button's two looks are its two pictures, idle first.
inline constexpr int kIdleLook = 0;
inline constexpr int kActiveLook = 1;

struct ElementLayout {
  Element element;
  // How a skin author is told of it: "play button", "digit" (one per picture).
  std::string_view name;
  LineRange pictures;
  // The element whose pictures its images show: its own but for the displays.
  Element shows;
  Placing placing;
  LineRange places;  // two lines per image, when placed
  // The picture of `shows` each of its images is drawn with at start.
  int first_look = 0;
  // Stacking in the main window, bottom first; the menu's slots lie at
  // kMenuLayer.
  int layer = 0;
  bool hand = false;         // the pointer turns to a hand over it
  bool transparent = false;  // the colour of its bottom-left pixel is left out
  // What each of a two-look element's pictures is: "idle picture".
  std::string_view idle_look = {};
  std::string_view active_look = {};
};

inline constexpr int kMenuLayer = 9;

namespace layout_rows {
using enum Element;
using enum Placing;
// clang-format off
inline constexpr ElementLayout kRows[] = {
  // element       name                pictures  shows        placing       places    first look   layer hand   transparent looks
    {kSplash,      "splash",           {1, 1},   kSplash,     kNoImage,     {},       0,           -1,   false, false},
    {kBackground,  "background",       {2, 1},   kBackground, kFillsWindow, {},       0,           0,    false, false},
    {kPlay,        "play button",      {3, 2},   kPlay,       kAtPlace,     {27, 2},  kIdleLook,   1,    true,  true,       "idle picture", "lit picture"},
    {kPause,       "pause button",     {5, 2},   kPause,      kAtPlace,     {29, 2},  kIdleLook,   2,    true,  true,       "idle picture", "lit picture"},
    {kStop,        "stop button",      {7, 2},   kStop,       kAtPlace,     {31, 2},  kActiveLook, 3,    true,  true,       "idle picture", "lit picture"},
    {kBack,        "back button",      {9, 2},   kBack,       kAtPlace,     {33, 2},  kIdleLook,   10,   true,  true,       "idle picture", "pressed picture"},
    {kHelp,        "help button",      {11, 1},  kHelp,       kAtPlace,     {35, 2},  0,           11,   true,  true},
    {kTimeMode,    "time-mode button", {12, 2},  kTimeMode,   kAtPlace,     {37, 2},  kIdleLook,   8,    true,  true,       "elapsed-time picture", "remaining-time picture"},
    {kTrack,       "position track",   {14, 1},  kTrack,      kAtPlace,     {39, 2},  0,           4,    true,  true},
    {kThumb,       "thumb",            {15, 1},  kThumb,      kOnTrack,     {},       0,           5,    true,  true},
    {kClose,       "close button",     {16, 1},  kClose,      kAtPlace,     {41, 2},  0,           12,   true,  false},
    {kDigits,      "digit",            {17, 10}, kDigits,     kNoImage,     {},       0,           -1,   false, false},
    {kCurrentTime, "current time",     {},       kDigits,     kAtPlace,     {43, 12}, 0,           6,    false, true},
    {kTotalTime,   "total time",       {},       kDigits,     kAtPlace,     {55, 12}, 0,           7,    false, true},
};
// clang-format on
}  // namespace layout_rows

// In line order of the pictures, which is also the order start-up draws in.
inline constexpr const auto& kSkinLayout = layout_rows::kRows;

inline constexpr int kLayerCount = 13;

constexpr const ElementLayout& LayoutOf(Element element) { return kSkinLayout[static_cast<int>(element)]; }

// How many images the element has in the main window.
constexpr int ImageCount(const ElementLayout& layout) {
  switch (layout.placing) {
    case Placing::kNoImage: return 0;
    case Placing::kAtPlace: return layout.places.count / 2;
    case Placing::kFillsWindow:
    case Placing::kOnTrack: break;
  }
  return 1;
}

// The element stacked at `layer`, or none (the menu's layer).
constexpr const ElementLayout* ElementAtLayer(int layer) {
  for (const ElementLayout& layout : kSkinLayout) {
    if (layout.layer == layer) return &layout;
  }
  return nullptr;
}

// What a time display's images stand for, in the order of their places.
inline constexpr std::string_view kDisplayDigitNames[] = {"hours tens digit",   "hours units digit",
                                                          "minutes tens digit", "minutes units digit",
                                                          "seconds tens digit", "seconds units digit"};

// The name of image `index` of the element, for a skin author: "play button",
// "current time hours tens digit".
std::string ImageName(const ElementLayout& layout, int index);

// The thumb's top: centred on the track's height, the difference halved
// toward zero, so a thumb 7 high on a track 12 high lies 2 below its top.
constexpr int ThumbTop(int track_top, int track_height, int thumb_height) {
  return track_top - (thumb_height - track_height) / 2;
}

}  // namespace skin
