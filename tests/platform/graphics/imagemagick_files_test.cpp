// Files written by ImageMagick (made at test time with `convert`), decoded
// here and by ImageMagick itself, pixel for pixel. ImageMagick's alpha is
// read as the player's mask: from 128 up opaque, below it transparent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics/raster/bmp_decoder.h"
#include "platform/graphics/raster/gif_decoder.h"
#include "platform/graphics/raster/ico_decoder.h"
#include "support/raster_fixtures.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::StandardError;
using testing_support::TempDir;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// ImageMagick's picture of `file` ("name[frame]"), in the player's form.
Picture ImageMagickPicture(const std::string& file) {
  const ProgramRun size = RunProgram({"identify", "-format", "%w %h", file}, StandardError::kCaptured);
  EXPECT_EQ(size.status, 0) << size.output;
  Picture picture;
  if (std::sscanf(size.output.c_str(), "%d %d", &picture.width, &picture.height) != 2) return {};
  const ProgramRun rgba = RunProgram({"convert", file, "-depth", "8", "rgba:-"}, StandardError::kDropped);
  EXPECT_EQ(rgba.status, 0);
  if (rgba.output.size() != 4 * static_cast<std::size_t>(picture.width) * picture.height) return {};
  for (std::size_t i = 0; i < rgba.output.size(); i += 4) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(rgba.output.data() + i);
    picture.pixels.push_back(p[3] < 128 ? 0u : kOpaque | (std::uint32_t{p[0]} << 16) | (p[1] << 8) | p[2]);
  }
  return picture;
}

// Writes `name` in `dir` with `convert`, in the format its extension names
// unless `format` ("bmp3:") says otherwise; returns its bytes.
std::vector<std::uint8_t> Convert(const TempDir& dir, std::vector<std::string> arguments, const std::string& name,
                                  const std::string& format = "") {
  arguments.insert(arguments.begin(), "convert");
  arguments.push_back(format + dir.dir() + name);
  const ProgramRun run = RunProgram(arguments, StandardError::kCaptured);
  EXPECT_EQ(run.status, 0) << run.output;
  return Bytes(testing_support::ReadFile(dir.path() / name));
}

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

// Pixels only: ImageMagick has no has_mask.
std::string PixelDifference(Picture actual, const Picture& expected) {
  actual.has_mask = expected.has_mask;
  return raster_fixtures::Difference(actual, expected);
}

TEST(ImageMagickFiles, RunLengthBitmapsOfOddWidths) {
  TempDir dir;
  for (const char* format : {"bmp3", "bmp"}) {
    const std::string name = std::string("odd.") + format + ".bmp";
    const std::vector<std::uint8_t> file = Convert(
        dir,
        {"-size", "13x7", "gradient:red-navy", "-swirl", "120", "-colors", "6", "-type", "Palette", "-compress", "RLE"},
        name, std::string(format) + ":");
    ASSERT_GT(file.size(), 34u);
    ASSERT_EQ(U32At(file, 30), 1u) << format << ": not BI_RLE8";
    EXPECT_EQ(PixelDifference(DecodeBmp(file), ImageMagickPicture(dir.dir() + name)), "") << format;
  }
}

TEST(ImageMagickFiles, GifsWholeAndCutAfterTheirPixels) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"plain.gif", {"-size", "23x11", "gradient:yellow-navy", "-swirl", "90", "-colors", "20"}},
      {"transparent.gif",
       {"-size", "23x11", "gradient:yellow-navy", "-alpha", "set", "-region", "6x6+3+3", "-alpha", "transparent",
        "+region", "-colors", "20"}},
      {"interlaced.gif", {"-size", "17x19", "gradient:lime-purple", "-swirl", "200", "-interlace", "GIF"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> file = Convert(dir, c.arguments, c.name);
    const Picture reference = ImageMagickPicture(dir.dir() + c.name + "[0]");
    EXPECT_EQ(PixelDifference(DecodeGif(file), reference), "") << c.name;
    // The end of the sub-blocks and the trailer missing: every pixel is
    // there, and all of it is shown.
    ASSERT_EQ(file.back(), 0x3B) << c.name;
    const std::vector<std::uint8_t> cut(file.begin(), file.end() - 2);
    EXPECT_EQ(PixelDifference(DecodeGif(cut), reference), "") << c.name << " cut";
  }
}

TEST(ImageMagickFiles, IconsWithPngImages) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* sizes;
  };
  // ImageMagick stores the 256-pixel image as PNG and the smaller ones as
  // bitmaps, in the order given; the 256-pixel one is shown.
  for (const Case& c : {Case{"modern.ico", "256,48,16"}, Case{"png-only.ico", "256"}}) {
    const std::vector<std::uint8_t> file = Convert(
        dir, {"-size", "64x64", "radial-gradient:orange-none", "-define", std::string("icon:auto-resize=") + c.sizes},
        c.name);
    ASSERT_GT(file.size(), 6u + 16 + 8);
    const std::size_t first = U32At(file, 6 + 12);
    ASSERT_EQ(std::string(file.begin() + first + 1, file.begin() + first + 4), "PNG") << c.name;
    const Picture picture = DecodeIco(file);
    EXPECT_EQ(picture.width, 256) << c.name;
    EXPECT_EQ(PixelDifference(picture, ImageMagickPicture(dir.dir() + c.name + "[0]")), "") << c.name;
  }
  // The bitmap images of the same icon, each alone.
  const std::string modern = dir.dir() + "modern.ico";
  for (int frame : {1, 2}) {
    const std::string name = "frame" + std::to_string(frame) + ".ico";
    const std::vector<std::uint8_t> file = Convert(dir, {modern + "[" + std::to_string(frame) + "]"}, name);
    EXPECT_EQ(PixelDifference(DecodeIco(file), ImageMagickPicture(dir.dir() + name)), "") << name;
  }
}

}  // namespace
}  // namespace platform
