// Real clip art exported to EMF by drawing programs (clipart/README.md),
// against the source SVG's render: the picture paints what the SVG paints
// and, where the SVG is wholly opaque, in the same colours.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/emf_decoder.h"
#include "support/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const fs::path kClipart = fs::path(PLAYER_SOURCE_DIR) / "tests/platform/graphics/clipart";

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // R, G, B, A
};

Rgba ReadRgba(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba out;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return out;
  image.format = PNG_FORMAT_RGBA;
  out.bytes.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) {
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
  }
  return out;
}

// A channel as seen over white.
int OverWhite(int value, int alpha) { return (value * alpha + 255 * (255 - alpha)) / 255; }

TEST(MetafileClipart, RealExportsLookLikeTheirSvg) {
  // Each file's shares of pixels off by more than 32 in a channel, now
  // under a percent: a shape drawn wrong or left out takes several.
  for (const char* name : {"flag-tajikistan-inkscape", "flag-tajikistan-libreoffice", "no-smoking-inkscape",
                           "scissors-inkscape"}) {
    const std::string data = testing_support::ReadFile(kClipart / (std::string(name) + ".emf"));
    const Picture picture = DecodeEmf(std::vector<std::uint8_t>(data.begin(), data.end()));
    const Rgba svg = ReadRgba(kClipart / (std::string(name) + ".png"));
    ASSERT_EQ(picture.width, svg.width) << name;
    ASSERT_EQ(picture.height, svg.height) << name;
    long differ = 0, opaque = 0, differ_opaque = 0, painted_svg = 0, painted = 0;
    for (int i = 0; i < picture.width * picture.height; ++i) {
      const std::uint8_t* s = &svg.bytes[static_cast<std::size_t>(i) * 4];
      const std::uint32_t p = picture.pixels[static_cast<std::size_t>(i)];
      const int alpha = (p >> 24) != 0 ? 255 : 0;
      bool differs = false;
      for (int c = 0; c < 3; ++c) {
        const int ours = OverWhite((p >> (16 - 8 * c)) & 0xFF, alpha);
        differs |= std::abs(ours - OverWhite(s[c], s[3])) > 32;
      }
      differ += differs;
      opaque += s[3] == 255;
      differ_opaque += differs && s[3] == 255;
      painted_svg += s[3] >= 128;
      painted += alpha != 0;
    }
    const double pixels = static_cast<double>(picture.width) * picture.height;
    EXPECT_LT(differ / pixels, 0.02) << name << ": whole picture";
    EXPECT_LT(static_cast<double>(differ_opaque) / opaque, 0.02) << name << ": where the SVG is opaque";
    EXPECT_NEAR(static_cast<double>(painted) / painted_svg, 1.0, 0.02) << name << ": painted area";
  }
}

}  // namespace
}  // namespace platform
