#include "skin/skin_file.h"

#include "platform/errors.h"
#include "platform/text/convert.h"

namespace skin {

SkinFile SkinFile::Load(const std::string& file_name) {
  return SkinFile(platform::LineList::Read(file_name));
}

int SkinFile::Number(int line) const { return platform::StrToInt(Line(line)); }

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
  const auto looks = [this](int line) { return ButtonLooks{Line(line), Line(line + 1)}; };
  SkinPictures p;
  p.splash = Line(kSplashLine);
  p.background = Line(kBackgroundLine);
  p.play = looks(kPlayLine);
  p.pause = looks(kPauseLine);
  p.stop = looks(kStopLine);
  p.back = looks(kBackLine);
  p.help = Line(kHelpLine);
  p.time_mode = looks(kTimeModeLine);
  p.track = Line(kTrackLine);
  p.thumb = Line(kThumbLine);
  p.close = Line(kCloseLine);
  for (int digit = 0; digit < 10; ++digit) p.digits[digit] = Line(kDigitZeroLine + digit);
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
