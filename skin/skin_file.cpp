/*
 * Reads typed values out of the skin file by line position. The element getters take line numbers
 * from the layout table and go through Line or Number, which add the file and line to a platform
 * error on its way out. Numbers are converted at each call, so a bad line surfaces only when its
 * field is asked for.
 */
#include "skin/skin_file.h"

#include "platform/text/convert.h"
#include "skin/skin_lines.h"

namespace skin {

namespace {

// Runs `read`; an error it raises names line `index` of `file`, worked out
// only then.
template <class Read>
auto AtLine(const SkinFile& file, int index, const Read& read) -> decltype(read()) {
  try {
    return read();
  } catch (platform::Exception& error) {
    error.AddContext(file.ContextOf(index));
    // Rethrows the same object, so callers can still catch it by its own type, now with the
    // context added.
    throw;
  }
}

}  // namespace

SkinFile SkinFile::Load(const std::string& file_name) {
  return platform::WithContext(platform::ErrorContext::InFile(file_name),
                               [&] { return SkinFile(platform::LineList::Read(file_name), file_name); });
}

const std::string& SkinFile::Line(int index) const {
  // The lambda spells out its reference return type; without it the string would be copied and
  // Line would return a reference to a dead temporary.
  return AtLine(*this, index, [&]() -> const std::string& { return lines_.Line(index); });
}

int SkinFile::Number(int index) const {
  return AtLine(*this, index, [&] { return platform::StrToInt(Line(index)); });
}

platform::ErrorContext SkinFile::ContextOf(int index) const {
  // Lines past the skin's hold nothing the player reads.
  const bool known = index >= 0 && index < kSkinLineCount;
  return platform::ErrorContext::AtLine(file_name_, index, known ? MeaningOfSkinLine(index).Phrase() : "");
}

Size SkinFile::WindowSize() const {
  Size size;
  size.width = Number(kWidthLine);
  size.height = Number(kHeightLine);
  return size;
}

int SkinFile::SplashTime() const {
  const int ms = Number(kSplashTimeLine);
  if (ms < 0) {
    throw platform::ConvertError("'" + Line(kSplashTimeLine) + "' is not a valid splash duration: it is negative",
                                 ContextOf(kSplashTimeLine));
  }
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
  // Each image takes two lines: image 2 of the current time has its left at 43 + 2 * 2 = 47 and
  // its top at 48.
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
