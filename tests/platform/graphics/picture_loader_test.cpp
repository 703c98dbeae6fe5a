/*
 * Checks that a picture file's extension alone picks its decoder, and which error comes out when
 * the extension is unknown, the file is missing or the content is damaged. Small images from the
 * fixture builders are written to a temporary folder under chosen names and loaded by path; the
 * last test hands bytes straight to DecodePicture. Error texts are compared whole, so a reworded
 * message fails here.
 */
#include "platform/graphics/picture_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/raster_fixtures.h"
#include "support/test_support.h"

namespace platform {
namespace {

using namespace raster_fixtures;
using testing_support::TempDir;

std::vector<std::uint8_t> SmallBmp() {
  DibLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.bits = PackRows({{0xFF0000, 0x0000FF}}, 24);
  return BuildBmp(layout);
}

std::vector<std::uint8_t> SmallJpeg() { return EncodeJpeg(8, 8, std::vector<std::uint32_t>(64, 0x808080)); }

std::vector<std::uint8_t> SmallGif() {
  GifLayout layout;
  layout.screen_width = layout.width = 2;
  layout.screen_height = layout.height = 1;
  layout.global_colours = {0x000000, 0xFFFFFF};
  layout.indices = {0, 1};
  return EncodeGif(layout);
}

std::vector<std::uint8_t> SmallIco() {
  DibLayout layout;
  layout.width = 2;
  layout.height = 2;  // one row of colour, one of mask
  layout.bits = PackRows({{0xFF0000, 0x0000FF}}, 24);
  const std::vector<std::uint8_t> mask = PackMask({{0, 1}});
  // The mask follows the colour row in the same bitmap data, which is why the DIB height is 2
  // while the directory entry given to BuildIco, and the loaded picture, have height 1.
  layout.bits.insert(layout.bits.end(), mask.begin(), mask.end());
  return BuildIco({{2, 1, 24, BuildDib(layout)}});
}

// Returns the text of an Error raised by the load, or "loaded" when nothing was raised, so a
// wrongly accepted file shows up as a text mismatch. An exception of an unrelated type is not
// caught and fails the calling test, so the template argument checks the type too.
template <typename Error>
std::string MessageOf(const std::string& name) {
  try {
    LoadPictureFile(name);
    return "loaded";
  } catch (const Error& e) {
    return e.what();
  }
}

TEST(LoadPictureFile, ExtensionsChooseTheDecoderWithoutRegardToCase) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int width;
    int height;
  };
  const Case cases[] = {
      {"a.BMP", SmallBmp(), 2, 1},   {"b.bmp", SmallBmp(), 2, 1},        {"c.Jpg", SmallJpeg(), 8, 8},
      {"d.JPEG", SmallJpeg(), 8, 8}, {"e.gif", SmallGif(), 2, 1},        {"f.GiF", SmallGif(), 2, 1},
      {"g.ICO", SmallIco(), 2, 1},   {"two.dots.bmp", SmallBmp(), 2, 1},
  };
  for (const Case& c : cases) {
    dir.Write(c.name, c.bytes);
    // Caught inside the loop so that one failing format does not keep the others from being tried.
    try {
      const Picture picture = LoadPictureFile(dir.dir() + c.name);
      EXPECT_EQ(picture.width, c.width) << c.name;
      EXPECT_EQ(picture.height, c.height) << c.name;
    } catch (const Exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
  }
}

TEST(LoadPictureFile, UnknownExtensionIsNamedAsWritten) {
  TempDir dir;
  dir.Write("picture.png", SmallBmp());
  dir.Write("picture.PNG", SmallBmp());
  dir.Write("picture", SmallBmp());
  // The only dot is in the folder's name, which must not count: the extension here is empty.
  dir.Write("folder.bmp/picture", SmallBmp());
  EXPECT_EQ(MessageOf<PictureError>(dir.dir() + "picture.png"), "Unknown picture file extension (.png)");
  EXPECT_EQ(MessageOf<PictureError>(dir.dir() + "picture.PNG"), "Unknown picture file extension (.PNG)");
  EXPECT_EQ(MessageOf<PictureError>(dir.dir() + "picture"), "Unknown picture file extension (.)");
  EXPECT_EQ(MessageOf<PictureError>(dir.dir() + "folder.bmp/picture"), "Unknown picture file extension (.)");
  EXPECT_EQ(MessageOf<PictureError>(dir.dir() + "picture."), "Unknown picture file extension (.)");
  // The extension is judged before the file is looked for.
  EXPECT_EQ(MessageOf<PictureError>(dir.dir() + "missing.tiff"), "Unknown picture file extension (.tiff)");
}

TEST(LoadPictureFile, MissingFileIsNamedAsGiven) {
  TempDir dir;
  const std::string name = dir.dir() + "missing.bmp";
  EXPECT_EQ(MessageOf<FileOpenError>(name), "Cannot open file " + name);
  EXPECT_EQ(MessageOf<FileOpenError>("no/such/folder/Picture.JPG"), "Cannot open file no/such/folder/Picture.JPG");
}

TEST(LoadPictureFile, DamagedContentGivesTheDecodersError) {
  TempDir dir;
  // 13 bytes, one short of the 14-byte BMP file header.
  dir.Write("damaged.bmp", std::string("BM not really"));
  // A valid BMP under a GIF name: the content does not correct the choice of decoder.
  dir.Write("really_a_bmp.gif", SmallBmp());
  EXPECT_EQ(MessageOf<PictureError>(dir.dir() + "damaged.bmp"), "BMP: file header ends early");
  EXPECT_EQ(MessageOf<PictureError>(dir.dir() + "really_a_bmp.gif"), "GIF: not a GIF file");
}

TEST(DecodePicture, ChoosesByExtensionWithoutItsDot) {
  const std::vector<std::uint8_t> bmp = SmallBmp();
  EXPECT_EQ(DecodePicture("Bmp", bmp).width, 2);
  EXPECT_EQ(DecodePicture("jpeg", SmallJpeg()).width, 8);
  try {
    DecodePicture("png", bmp);
    ADD_FAILURE() << "decoded";
  } catch (const PictureError& e) {
    EXPECT_EQ(std::string(e.what()), "Unknown picture file extension (.png)");
  }
}

}  // namespace
}  // namespace platform
