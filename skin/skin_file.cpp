#include "skin/skin_file.h"

#include "platform/errors.h"
#include "platform/text/convert.h"

namespace skin {

namespace {

constexpr int kSplashTimeLine = 0;
constexpr int kFirstPlaceLine = 27;
constexpr int kWidthLine = 67;
constexpr int kHeightLine = 68;

}  // namespace

SkinFile SkinFile::Load(const std::string& file_name) {
  platform::TStringList lines;
  lines.LoadFromFile(file_name);
  return SkinFile(std::move(lines));
}

int SkinFile::Number(int line) const { return platform::StrToInt(lines_.Strings(line)); }

Place SkinFile::PlaceAt(int line) const {
  Place place;
  place.left = Number(line);
  place.top = Number(line + 1);
  return place;
}

Size SkinFile::WindowSize() const {
  Size size;
  size.width = Number(kWidthLine);
  size.height = Number(kHeightLine);
  return size;
}

std::vector<std::string> SkinFile::PictureNames() const {
  std::vector<std::string> names;
  for (int line = kFirstPictureLine; line <= kLastPictureLine; ++line) names.push_back(Line(line));
  return names;
}

SkinPictures SkinFile::Pictures() const {
  SkinPictures p;
  p.splash = Line(1);
  p.background = Line(2);
  p.play = {Line(3), Line(4)};
  p.pause = {Line(5), Line(6)};
  p.stop = {Line(7), Line(8)};
  p.back = {Line(9), Line(10)};
  p.help = Line(11);
  p.time_mode = {Line(12), Line(13)};
  p.track = Line(14);
  p.thumb = Line(15);
  p.close = Line(16);
  for (int digit = 0; digit < 10; ++digit) p.digits[digit] = Line(17 + digit);
  return p;
}

SkinPlaces SkinFile::Places() const {
  SkinPlaces places;
  Place* const in_line_order[] = {&places.play, &places.pause, &places.stop,      &places.back,
                                  &places.help, &places.time_mode, &places.track, &places.close};
  int line = kFirstPlaceLine;
  for (Place* place : in_line_order) {
    *place = PlaceAt(line);
    line += 2;
  }
  for (auto* display : {&places.current_time, &places.total_time}) {
    for (Place& digit : *display) {
      digit = PlaceAt(line);
      line += 2;
    }
  }
  return places;
}

int SkinFile::SplashTime() const {
  const std::string& line = Line(kSplashTimeLine);
  const int ms = platform::StrToInt(line);
  if (ms < 0) throw platform::EConvertError("'" + line + "' is not a valid splash duration: it is negative");
  return ms;
}

}  // namespace skin
