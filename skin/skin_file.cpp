#include "skin/skin_file.h"

#include "platform/errors.h"
#include "platform/text/convert.h"

namespace skin {

SkinFile SkinFile::Load(const std::string& file_name) {
  return SkinFile(platform::LineList::Read(file_name));
}

int SkinFile::Number(int line) const { return platform::StrToInt(Line(line)); }

Size SkinFile::WindowSize() const {
  Size size;
  size.width = Number(kWidthLine);
  size.height = Number(kHeightLine);
  return size;
}

int SkinFile::SplashTime() const {
  const std::string& line = Line(kSplashTimeLine);
  const int ms = platform::StrToInt(line);
  if (ms < 0) throw platform::ConvertError("'" + line + "' is not a valid splash duration: it is negative");
  return ms;
}

const std::string& SkinFile::Picture(Element element, int look) const {
  return Line(LayoutOf(element).pictures.first + look);
}

std::vector<std::string> SkinFile::Pictures(Element element) const {
  const LineRange lines = LayoutOf(element).pictures;
  std::vector<std::string> names;
  for (int line = lines.first; line < lines.end(); ++line) names.push_back(Line(line));
  return names;
}

ButtonLooks SkinFile::Looks(Element element) const {
  return {Picture(element, kIdleLook), Picture(element, kActiveLook)};
}

Place SkinFile::PlaceOf(Element element, int image) const {
  const int left_line = LayoutOf(element).places.first + 2 * image;
  Place place;
  place.left = Number(left_line);
  place.top = Number(left_line + 1);
  return place;
}

std::vector<std::string> SkinFile::PictureNames() const {
  std::vector<std::string> names;
  for (int line = kFirstPictureLine; line <= kLastPictureLine; ++line) names.push_back(Line(line));
  return names;
}

}  // namespace skin
