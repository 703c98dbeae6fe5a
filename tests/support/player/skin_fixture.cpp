/*
 * Writes a complete skin whose pictures can be told apart by colour, and runs the player over it.
 * Line numbers tie it together: a picture line N fixes the file name, colour and size of its
 * picture, and PlaceOf reads positions from the lines written last. WriteSkin therefore has to
 * come before PlaceOf, and before Start for a player that needs the skin. BMP files are built byte
 * by byte, so no image files are needed.
 */
#include "support/player/skin_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "menu/menu_encoder.h"
#include "platform/errors.h"
#include "platform/files/files.h"

namespace testing_support {

std::vector<std::uint8_t> MakeBmp(int width, int height, const std::function<std::uint32_t(int, int)>& pixel) {
  // BMP rows are padded to a multiple of 4 bytes: a 6-pixel row takes 18 bytes and is stored in
  // 20.
  const int row = (width * 3 + 3) / 4 * 4;
  const std::uint32_t data_size = static_cast<std::uint32_t>(row * height);
  std::vector<std::uint8_t> out;
  // Multi-byte values go out lowest byte first, as the format requires.
  auto u16 = [&out](std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  // The pixels follow a 14-byte file header and a 40-byte info header.
  u32(54 + data_size);  // file size
  u32(0);               // reserved
  u32(54);              // offset of the bits
  u32(40);              // BITMAPINFOHEADER
  u32(static_cast<std::uint32_t>(width));
  u32(static_cast<std::uint32_t>(height));  // positive: bottom-up
  u16(1);                                   // planes
  u16(24);                                  // bits per pixel
  u32(0);                                   // BI_RGB
  u32(data_size);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  // Rows are stored from the bottom up, while `pixel` gets y counted from the top.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = pixel(x, y);
      // Blue comes first on disk: 0x1A2B3C is written as 3C 2B 1A.
      out.push_back(c & 0xFF);
      out.push_back((c >> 8) & 0xFF);
      out.push_back((c >> 16) & 0xFF);
    }
    for (int pad = width * 3; pad < row; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<std::uint8_t> MakeKeyedBmp(int width, int height, std::uint32_t colour) {
  return MakeBmp(width, height, [=](int x, int y) { return (x == 0 && y == height - 1) ? kKey : colour; });
}

std::uint32_t SkinColour(int line) {
  // Distinct, never the key, never white.
  return 0x101010u * static_cast<std::uint32_t>(line % 8) + 0x00200000u + static_cast<std::uint32_t>(line) * 0x000509u;
}

Size SkinSize(int line) {
  switch (line) {
    case 1:
    case 2: return {40, 30};   // splash and background, stretched
    case 14: return {110, 8};  // track
    case 15: return {10, 12};  // thumb
    default:
      if (line >= 17 && line <= 26) return {6, 9};  // digits
      // Both pictures of a two-state button share a size.
      if (line == 4 || line == 6 || line == 8 || line == 10 || line == 13) --line;
      return {16 + line % 3, 14 + line % 4};
  }
}

// Goes through `shows` because an element such as a time display draws another element's pictures.
std::uint32_t PictureColour(skin::Element element, int picture) {
  const skin::ElementLayout& shown = skin::LayoutOf(skin::LayoutOf(element).shows);
  return SkinColour(shown.pictures.first + picture);
}

// The order is fixed by index: 0 is the splash time, 1 to 26 are pictures, 27 to 66 hold twenty
// left and top pairs, and 67 and 68 are the window's width and height. An extra entry shifts
// everything after it.
std::vector<std::string> DefaultSkinLines() {
  std::vector<std::string> lines;
  lines.push_back("0");
  for (int line = 1; line <= 26; ++line) lines.push_back("skin/line" + std::to_string(line) + ".bmp");
  const int places[][2] = {
      {10, 150},  {30, 150},  {50, 150},  {70, 150},  {270, 5},   {90, 150},
      {150, 160}, {280, 5},                                                    // buttons, track, close
      {150, 130}, {157, 130}, {166, 130}, {173, 130}, {182, 130}, {189, 130},  // current time
      {210, 130}, {217, 130}, {226, 130}, {233, 130}, {242, 130}, {249, 130},  // total time
  };
  for (const auto& place : places) {
    lines.push_back(std::to_string(place[0]));
    lines.push_back(std::to_string(place[1]));
  }
  lines.push_back("300");
  lines.push_back("200");
  return lines;
}

// The ending also follows the last line, and an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

std::unique_ptr<platform::MediaDevice> NoMediaSystem::Open(std::string_view) {
  throw platform::MediaError("Unknown error code");
}

PlayerFixture::PlayerFixture(const std::string& folder_label) : dir(folder_label) { WriteMenu(kEmptyMenu); }

// The player was started on this fixture's display and shell, so it is ended while they still
// exist.
PlayerFixture::~PlayerFixture() { run.reset(); }

void PlayerFixture::WriteSkin(const std::vector<std::string>& lines, const std::vector<int>& skip) {
  // Kept so that PlaceOf answers for the skin on disk, including a test's own edits.
  skin_lines_ = lines;
  dir.Write("player.ini", JoinLines(lines));
  for (int line = 1; line <= 26; ++line) {
    // Skipping only leaves the file unwritten; a picture from an earlier call stays in the folder.
    if (std::find(skip.begin(), skip.end(), line) != skip.end()) continue;
    const Size size = PictureSize(line);
    dir.Write("skin/line" + std::to_string(line) + ".bmp", MakeKeyedBmp(size.width, size.height, SkinColour(line)));
  }
}

// Throws std::out_of_range for a line the skin lacks, which is every line before the first
// WriteSkin; std::stoi throws for text that doesn't start with a number.
int PlayerFixture::Number(int line) const {
  if (line < 0 || line >= static_cast<int>(skin_lines_.size())) {
    throw std::out_of_range("no skin line " + std::to_string(line));
  }
  return std::stoi(skin_lines_[static_cast<std::size_t>(line)]);
}

Size PlayerFixture::PictureSize(int line) const {
  const auto custom = sizes.find(line);
  return custom != sizes.end() ? custom->second : SkinSize(line);
}

ImageBox PlayerFixture::PlaceOf(skin::Element element, int index) const {
  const skin::ElementLayout& layout = skin::LayoutOf(element);
  const Size size = PictureSize(skin::LayoutOf(layout.shows).pictures.first);
  switch (layout.placing) {
    case skin::Placing::kFillsWindow: return {0, 0, Number(skin::kWidthLine), Number(skin::kHeightLine)};
    case skin::Placing::kAtPlace: {
      if (index < 0 || index >= skin::ImageCount(layout)) throw std::out_of_range("no such image");
      // Each image has a left line followed by a top line, so image 2 starts four lines after the
      // first.
      const int left_line = layout.places.first + 2 * index;
      return {Number(left_line), Number(left_line + 1), size.width, size.height};
    }
    case skin::Placing::kOnTrack: {
      const ImageBox track = PlaceOf(skin::Element::kTrack);
      // The left edge is the track's own, the thumb's place at offset 0; only the top depends on
      // both heights.
      return {track.left, skin::ThumbTop(track.top, track.height, size.height), size.width, size.height};
    }
    case skin::Placing::kNoImage: break;
  }
  throw std::out_of_range("the element has no image in the main window");
}

void PlayerFixture::WriteMenu(const std::string& menu_text) { dir.Write("tree.ini", menu::MakeCodedFile(menu_text)); }

bool PlayerFixture::Start(platform::MediaSystem* media) {
  app::PlayerOptions run_options = options;
  // Changes the local copy, so the fixture's `options` stay as the test set them.
  if (run_options.program_dir.empty()) run_options.program_dir = dir.dir();
  // On a second Start the new run is built before the assignment destroys the old one. The run is
  // kept even when Start returns false.
  run = std::make_unique<app::PlayerRun>(display, media ? *media : no_media, shell, run_options);
  return run->Start();
}

}  // namespace testing_support
