// Real clip art exported to EMF and WMF by drawing programs
// (clipart/README.md), against the source SVG's render: the picture paints
// what the SVG paints and, where the SVG is wholly opaque, in the same
// colours.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/metafile/emf_decoder.h"
#include "platform/graphics/metafile/wmf_decoder.h"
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
  // under a percent: a shape drawn wrong or left out takes several. A
  // render may be larger than the picture (Inkscape's WMF page is a few
  // pixels smaller than its EMF's); the picture then lies on its top left.
  const struct {
    const char* file;
    const char* render;
  } cases[] = {
      {"flag-tajikistan-inkscape.emf", "flag-tajikistan-inkscape.png"},
      {"flag-tajikistan-libreoffice.emf", "flag-tajikistan-libreoffice.png"},
      {"no-smoking-inkscape.emf", "no-smoking-inkscape.png"},
      {"scissors-inkscape.emf", "scissors-inkscape.png"},
      {"scissors-inkscape.wmf", "scissors-inkscape.png"},
  };
  for (const auto& c : cases) {
    const std::string name = c.file;
    const std::string data = testing_support::ReadFile(kClipart / name);
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    const Picture picture = name.ends_with(".wmf") ? DecodeWmf(bytes) : DecodeEmf(bytes);
    const Rgba svg = ReadRgba(kClipart / c.render);
    ASSERT_GE(svg.width, picture.width) << name;
    ASSERT_GE(svg.height, picture.height) << name;
    ASSERT_LE(svg.width, picture.width + 8) << name;
    ASSERT_LE(svg.height, picture.height + 8) << name;
    long differ = 0, opaque = 0, differ_opaque = 0, painted_svg = 0, painted = 0;
    for (int i = 0; i < picture.width * picture.height; ++i) {
      const std::size_t x = static_cast<std::size_t>(i % picture.width),
                        y = static_cast<std::size_t>(i / picture.width);
      const std::uint8_t* s = &svg.bytes[(y * static_cast<std::size_t>(svg.width) + x) * 4];
      const std::uint32_t p = picture.pixels[static_cast<std::size_t>(i)];
      const int alpha = (p >> 24) != 0 ? 255 : 0;
      bool differs = false;
      for (int channel = 0; channel < 3; ++channel) {
        const int ours = OverWhite((p >> (16 - 8 * channel)) & 0xFF, alpha);
        differs |= std::abs(ours - OverWhite(s[channel], s[3])) > 32;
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
