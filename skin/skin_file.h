#pragma once
// player.ini: a plain text file of 69 lines read by position. It is read
// once; its fields are handed out by name, each group raising the error its
// first bad line gives.
#include <array>
#include <string>
#include <vector>

#include "platform/files/line_list.h"

namespace skin {

struct Size {
  int width = 0;
  int height = 0;
};

struct Place {
  int left = 0;
  int top = 0;
};

// The two pictures of a two-look button.
struct ButtonLooks {
  std::string idle;
  std::string active;
};

// Picture names, relative to the program folder.
struct SkinPictures {
  std::string splash;
  std::string background;
  ButtonLooks play;
  ButtonLooks pause;
  ButtonLooks stop;
  ButtonLooks back;       // active: pressed
  std::string help;
  ButtonLooks time_mode;  // idle: elapsed time, active: remaining time
  std::string track;
  std::string thumb;
  std::string close;
  std::array<std::string, 10> digits;
};

// Left and top of every placed element; a time display has a place per digit
// (hh mm ss).
struct SkinPlaces {
  Place play;
  Place pause;
  Place stop;
  Place back;
  Place help;
  Place time_mode;
  Place track;
  Place close;
  std::array<Place, 6> current_time;
  std::array<Place, 6> total_time;
};

// Where each field stands, by 0-based line index. A two-look button takes
// two lines, its idle look first.
inline constexpr int kSkinLineCount = 69;
inline constexpr int kSplashTimeLine = 0;
inline constexpr int kFirstPictureLine = 1;
inline constexpr int kSplashLine = 1;
inline constexpr int kBackgroundLine = 2;
inline constexpr int kPlayLine = 3;
inline constexpr int kPauseLine = 5;
inline constexpr int kStopLine = 7;
inline constexpr int kBackLine = 9;
inline constexpr int kHelpLine = 11;
inline constexpr int kTimeModeLine = 12;
inline constexpr int kTrackLine = 14;
inline constexpr int kThumbLine = 15;
inline constexpr int kCloseLine = 16;
inline constexpr int kDigitZeroLine = 17;
inline constexpr int kLastPictureLine = 26;
// The place lines come in pairs, left then top, in the order of SkinPlaces.
inline constexpr int kFirstPlaceLine = 27;
inline constexpr int kWidthLine = 67;
inline constexpr int kHeightLine = 68;

class SkinFile {
 public:
  // Raises EFOpenError when the file cannot be read. The text is
  // Windows-1251, or UTF-8 after a byte order mark.
  static SkinFile Load(const std::string& file_name);
  explicit SkinFile(platform::LineList lines) : lines_(std::move(lines)) {}

  // Lines 67 and 68. A short file raises EStringListError, a line that is not
  // a number EConvertError.
  Size WindowSize() const;
  // Lines 1 to 26 as they stand, in line order.
  std::vector<std::string> PictureNames() const;
  SkinPictures Pictures() const;
  // Lines 27 to 66; raises for the first that is not a number.
  SkinPlaces Places() const;
  // Line 0 in milliseconds; raises EConvertError, also for a negative time.
  int SplashTime() const;

  int LineCount() const { return lines_.Count(); }
  // Line `index` (0-based) as it stands; EStringListError past the end.
  const std::string& Line(int index) const {
    last_line_ = index;
    return lines_.Line(index);
  }
  // The index of the line read last (-1 before any): after a read raised,
  // the line at fault.
  int LastLine() const { return last_line_; }

 private:
  int Number(int line) const;
  Place PlaceAt(int line) const;

  platform::LineList lines_;
  mutable int last_line_ = -1;
};

}  // namespace skin
