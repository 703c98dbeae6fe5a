#pragma once
// player.ini: a plain text file of 69 lines read by position (skin_layout.h
// says which line holds what). It is read once; its fields are handed out by
// element, each raising the error its first bad line gives, which names
// that line (ContextOf).
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files/line_list.h"
#include "platform/geometry/geometry.h"
#include "skin/skin_layout.h"

namespace skin {

using platform::Size;

struct Place {
  int left = 0;
  int top = 0;
};

// The two pictures of a two-look button.
struct ButtonLooks {
  std::string idle;
  std::string active;
};

class SkinFile {
 public:
  // Raises FileOpenError naming the file when it cannot be read. The text
  // is Windows-1251, or UTF-8 after a byte order mark.
  static SkinFile Load(const std::string& file_name);
  // `file_name` is the file its errors name.
  explicit SkinFile(platform::LineList lines, std::string file_name = "player.ini")
      : lines_(std::move(lines)), file_name_(std::move(file_name)) {}

  // Lines 67 and 68. A short file raises ListIndexError, a line that is not
  // a number ConvertError.
  Size WindowSize() const;
  // Line 0 in milliseconds; raises ConvertError, also for a negative time.
  int SplashTime() const;
  // Picture names are relative to the program folder, as they stand.
  // `look` counts the element's pictures from 0 (kIdleLook, kActiveLook, a digit).
  const std::string& Picture(Element element, int look = 0) const;
  std::vector<std::string> Pictures(Element element) const;
  ButtonLooks Looks(Element element) const;
  // Left and top of image `image` of a placed element; raises ConvertError
  // for the first of the two lines that is not a number.
  Place PlaceOf(Element element, int image = 0) const;
  // Lines 1 to 26 as they stand, in line order.
  std::vector<std::string> PictureNames() const;

  int LineCount() const { return lines_.Count(); }
  // Line `index` (0-based) as it stands; ListIndexError past the end.
  const std::string& Line(int index) const;
  // Line `index` as a whole number; ConvertError when it is not one.
  int Number(int index) const;
  // The file, line `index` and what the line holds, as every error of a
  // read names them; for an error about what the line names (a picture
  // that cannot be read), its reader adds them.
  platform::ErrorContext ContextOf(int index) const;

 private:
  platform::LineList lines_;
  std::string file_name_;
};

}  // namespace skin
