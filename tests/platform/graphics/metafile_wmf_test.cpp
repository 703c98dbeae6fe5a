/*
 * Builds small Windows metafiles in memory, decodes them with DecodeWmf and compares chosen pixels
 * with expected colours. Most tests are tables: a row holds a function that appends records to a
 * WmfBuilder, and a shared loop builds the bytes, decodes them, checks the picture's size and
 * passes the row's pixel list to ExpectPixels. Many rows begin with RedOnBlue, which fills object
 * slots 0 and 1, so the numbers given to Select depend on how many objects were created before.
 * Other tests feed damaged files, where the decoder has to throw PictureError with a given
 * message, and files with extreme coordinates or no end record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "metafile_builder.h"
#include "metafile_checks.h"
#include "platform/errors.h"
#include "platform/graphics/metafile/wmf_decoder.h"

namespace platform {
namespace {

using namespace metafile_test;

constexpr std::uint32_t kNone = 0;  // transparent: nothing painted
// Argb makes the colours expected in the decoded picture; Rgb, used in the draw functions, makes
// those written into the records. The two are not interchangeable.
constexpr std::uint32_t kRed = Argb(255, 0, 0);
constexpr std::uint32_t kGreen = Argb(0, 255, 0);
constexpr std::uint32_t kBlue = Argb(0, 0, 255);
constexpr std::uint32_t kWhite = Argb(255, 255, 255);

// Style codes for CreatePen and CreateBrush. The null styles still create an object that takes a
// slot and must be selected to switch off outline or fill.
constexpr int kNullPen = 5;
constexpr int kNullBrush = 1;
constexpr int kHatched = 2;

// 24 x 24 pixels, one logical unit to the pixel; slot 0 a red brush, slot 1
// a blue one-pixel pen, both selected.
WmfBuilder RedOnBlue() {
  // Slots are numbered by order of creation, so the brush has to come before the pen. The first
  // object a case adds lands in slot 2 and the next in slot 3, which is why the cases call
  // Select(2) and Select(3).
  WmfBuilder b;
  b.CreateBrush(0, Rgb(255, 0, 0)).Select(0);
  b.CreatePen(0, 1, Rgb(0, 0, 255)).Select(1);
  return b;
}
// Left, top, right, bottom, then units per inch. Pictures come out at 96 pixels to the inch, so 24
// units at 96 per inch make 24 pixels.
constexpr Placeable kSquare24{0, 0, 24, 24, 96};

// One row of a drawing table, shared by the whole-pixel test and the sub-pixel test. The two build
// with different boxes, so the same coordinates in draw mean different pixels in each.
struct DrawCase {
  const char* name;
  std::function<void(WmfBuilder&)> draw;
  std::vector<PixelCheck> checks;
};

TEST(WmfDecoder, DrawsEachRecordKind) {
  const DrawCase cases[] = {
      {"rectangle: pen on the edge pixels, fill inside, right and bottom left out",
       [](WmfBuilder& b) { b.Rectangle(4, 4, 12, 12); },
       {{4, 4, kBlue}, {11, 11, kBlue}, {11, 6, kBlue}, {5, 5, kRed}, {10, 10, kRed}, {12, 12, kNone}, {3, 8, kNone}}},
      {"rectangle without pen",
       [](WmfBuilder& b) { b.CreatePen(kNullPen, 0, 0).Select(2).Rectangle(4, 4, 12, 12); },
       {{4, 4, kRed}, {11, 11, kRed}, {12, 11, kNone}, {11, 12, kNone}}},
      {"rectangle without brush",
       [](WmfBuilder& b) { b.CreateBrush(kNullBrush, 0).Select(2).Rectangle(4, 4, 12, 12); },
       {{4, 8, kBlue}, {8, 8, kNone}, {11, 8, kBlue}}},
      {"ellipse",
       [](WmfBuilder& b) { b.CreatePen(kNullPen, 0, 0).Select(2).Ellipse(4, 4, 20, 20); },
       {{11, 11, kRed},
        {4, 11, kRed},
        {3, 11, kNone},
        {19, 11, kRed},
        {20, 11, kNone},
        {11, 4, kRed},
        {5, 5, kNone},
        {18, 18, kNone}}},
      {"ellipse with a three-pixel pen centred on its edge pixels",
       [](WmfBuilder& b) { b.CreatePen(0, 3, Rgb(0, 0, 255)).Select(2).Ellipse(4, 4, 20, 20); },
       {{2, 11, kNone},
        {3, 11, kBlue},
        {5, 11, kBlue},
        {6, 11, kRed},
        {17, 11, kRed},
        {18, 11, kBlue},
        {20, 11, kBlue},
        {21, 11, kNone}}},
      {"round rectangle",
       [](WmfBuilder& b) { b.CreatePen(kNullPen, 0, 0).Select(2).RoundRect(2, 2, 22, 22, 8, 8); },
       {{2, 2, kNone}, {2, 3, kNone}, {3, 3, kRed}, {2, 11, kRed}, {11, 2, kRed}, {21, 21, kNone}, {20, 20, kRed}}},
      {"polygon",
       [](WmfBuilder& b) {
         // The slanted edge follows x + y = 22, so (15, 15) lies outside. With no pen, the corner
         // at (20, 2) is not painted, because a fill leaves out its right edge.
         b.CreatePen(kNullPen, 0, 0).Select(2).Polygon({{2, 2}, {20, 2}, {2, 20}});
       },
       {{2, 2, kRed}, {19, 2, kRed}, {20, 2, kNone}, {3, 3, kRed}, {15, 15, kNone}}},
      {"polygon outline runs through its points",
       [](WmfBuilder& b) {
         // The outline is centred on the points themselves, so column 12 and row 12 are blue.
         // Rectangle(2, 2, 12, 12) would have its right and bottom edges on 11 instead.
         b.Polygon({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
       },
       {{2, 2, kBlue}, {12, 2, kBlue}, {12, 12, kBlue}, {2, 12, kBlue}, {7, 7, kRed}, {13, 7, kNone}}},
      {"polyline leaves out its last pixel",
       [](WmfBuilder& b) {
         // Only the end of the whole line is left out: the joint at (20, 10) is painted because
         // the second segment starts there, while (20, 20) stays empty.
         b.Polyline({{2, 10}, {20, 10}, {20, 20}});
       },
       {{2, 10, kBlue},
        {19, 10, kBlue},
        {20, 10, kBlue},
        {20, 19, kBlue},
        {20, 20, kNone},
        {10, 11, kNone},
        {10, 9, kNone}}},
      {"move-to and line-to",
       [](WmfBuilder& b) { b.MoveTo(2, 5).LineTo(10, 5).LineTo(10, 8); },
       {{2, 5, kBlue}, {9, 5, kBlue}, {10, 5, kBlue}, {10, 7, kBlue}, {10, 8, kNone}, {1, 5, kNone}}},
      {"thick line with round ends",
       [](WmfBuilder& b) { b.CreatePen(0, 4, Rgb(0, 0, 255)).Select(2).MoveTo(4, 12).LineTo(20, 12); },
       {{12, 10, kBlue},
        {12, 13, kBlue},
        {12, 9, kNone},
        {12, 14, kNone},
        {2, 12, kBlue},
        {1, 12, kNone},
        {21, 12, kBlue},
        {22, 12, kNone}}},
      {"poly-polygon leaves the inner ring as a hole",
       [](WmfBuilder& b) {
         b.CreatePen(kNullPen, 0, 0).Select(2);
         // Both rings run the same way round, so the winding rule would fill the middle. The hole
         // therefore also shows that the alternate rule applies when no fill mode has been set. It
         // covers pixels 8 to 15, which leaves (16, 12) red.
         b.PolyPolygon({{{2, 2}, {22, 2}, {22, 22}, {2, 22}}, {{8, 8}, {16, 8}, {16, 16}, {8, 16}}});
       },
       {{4, 4, kRed}, {12, 12, kNone}, {7, 12, kRed}, {16, 12, kRed}}},
      {"hatched brush with an opaque background",
       [](WmfBuilder& b) {
         // The hatch lines run along column 8 and row 8, and (9, 9) falls between them. No
         // background mode is set here, so the green there also shows that opaque is the starting
         // mode.
         b.CreateBrush(kHatched, Rgb(255, 0, 0), 4).Select(2).CreatePen(kNullPen, 0, 0).Select(3);
         b.SetBkColor(Rgb(0, 255, 0)).Rectangle(0, 0, 16, 16);
       },
       {{8, 3, kRed}, {3, 8, kRed}, {9, 9, kGreen}, {16, 16, kNone}}},
      {"hatched brush with a transparent background",
       [](WmfBuilder& b) {
         b.CreateBrush(kHatched, Rgb(255, 0, 0), 4).Select(2).CreatePen(kNullPen, 0, 0).Select(3);
         // Mode 1 is transparent: the gaps between the hatch lines stay unpainted instead of
         // taking a background colour.
         b.SetBkMode(1).Rectangle(0, 0, 16, 16);
       },
       {{8, 3, kRed}, {9, 9, kNone}}},
      {"restoring a saved state brings back its brush",
       [](WmfBuilder& b) { b.SaveDc().CreateBrush(0, Rgb(0, 255, 0)).Select(2).RestoreDc(-1).Rectangle(4, 4, 12, 12); },
       {{8, 8, kRed}}},
      {"a deleted object stays in use while selected",
       [](WmfBuilder& b) { b.Delete(0).Rectangle(4, 4, 12, 12); },
       {{8, 8, kRed}}},
      {"a freed slot is the next one filled",
       [](WmfBuilder& b) { b.Delete(0).CreateBrush(0, Rgb(0, 255, 0)).Select(0).Rectangle(4, 4, 12, 12); },
       {{8, 8, kGreen}}},
      {"fonts take a slot too",
       [](WmfBuilder& b) { b.CreateFont().CreateBrush(0, Rgb(0, 255, 0)).Select(3).Rectangle(4, 4, 12, 12); },
       {{8, 8, kGreen}}},
      {"pattern brush tiles its bitmap from the picture's corner",
       [](WmfBuilder& b) {
         // Tiles are counted from pixel (0, 0), not from the rectangle's corner. With a 2 x 2
         // bitmap, pixel (1, 1) takes column 1 of row 1, white, and (2, 1) takes column 0 of row
         // 1, blue. Tiling from the rectangle would make (1, 1) red.
         b.CreateDibPatternBrush(Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}})).Select(2);
         b.CreatePen(kNullPen, 0, 0).Select(3).Rectangle(1, 1, 8, 8);
       },
       {{0, 0, kNone}, {1, 1, kWhite}, {2, 1, kBlue}, {2, 2, kRed}, {3, 2, kGreen}, {7, 7, kWhite}, {8, 8, kNone}}},
      {"clip rectangle",
       [](WmfBuilder& b) { b.IntersectClipRect(0, 0, 10, 24).Rectangle(0, 0, 24, 24); },
       {{5, 5, kRed}, {9, 5, kRed}, {10, 5, kNone}}},
      {"pattern copy paints the brush",
       [](WmfBuilder& b) {
         // The raster operation 0x00F00021 is stored low word first, followed by height, width,
         // top and left, the reverse of the usual order. Four pixels from 2 cover 2 to 5, so (6,
         // 6) is empty.
         b.Words(0x061D, {0x0021, 0x00F0, 4, 4, 2, 2});
       },
       {{2, 2, kRed}, {5, 5, kRed}, {6, 6, kNone}}},
  };
  for (const auto& c : cases) {
    // A fresh builder for each case keeps slot numbers and selected objects from leaking from one
    // row into the next.
    WmfBuilder b = RedOnBlue();
    c.draw(b);
    const Picture picture = DecodeWmf(b.Build(kSquare24));
    // A wrong size ends the whole test, not just this row, since the pixel positions below would
    // mean nothing.
    ASSERT_EQ(picture.width, 24) << c.name;
    ASSERT_EQ(picture.height, 24) << c.name;
    EXPECT_TRUE(picture.has_mask) << c.name;
    // No case paints the top right corner, so it has to stay transparent. This catches a decoder
    // that fills the background or lets a shape spill over.
    EXPECT_EQ(picture.At(23, 0), kNone) << c.name;
    ExpectPixels(picture, c.checks, c.name);
  }
}

// The centre of a pentagram is wound round twice: a hole by the alternate
// rule, filled by the winding rule.
TEST(WmfDecoder, PolyFillModeDecidesThePentagramCentre) {
  std::vector<Pt> star;
  for (int k = 0; k < 5; ++k) {
    // Steps of 144 degrees, two fifths of a circle, visit every second corner, so the outline
    // crosses itself. The first point is at -90 degrees, which is the top because y grows
    // downwards: (24, 2). std::acos(-1.0) gives pi.
    const double angle = (-90 + 144 * k) * std::acos(-1.0) / 180;
    star.push_back({static_cast<int>(std::lround(24 + 22 * std::cos(angle))),
                    static_cast<int>(std::lround(24 + 22 * std::sin(angle)))});
  }
  for (int mode : {1, 2}) {
    WmfBuilder b = RedOnBlue();
    b.CreatePen(kNullPen, 0, 0).Select(2).SetPolyFillMode(mode).Polygon(star);
    const Picture picture = DecodeWmf(b.Build(Placeable{0, 0, 48, 48, 96}));
    // Mode 1 is the alternate rule and mode 2 the winding rule. The centre is the only one of the
    // three pixels that differs between them; a tip is wound round once and is filled by both.
    EXPECT_EQ(picture.At(24, 24), mode == 1 ? kNone : kRed) << "mode " << mode;
    EXPECT_EQ(picture.At(24, 8), kRed) << "a tip, mode " << mode;
    EXPECT_EQ(picture.At(2, 46), kNone) << "outside, mode " << mode;
  }
}

// One row of the mapping table. Each row draws the same red 10 x 10 rectangle, so only the setup
// and the box decide where it lands.
struct ScaleCase {
  const char* name;
  // Without a value the file is built with no placeable header, and the size has to come from the
  // window extent.
  std::optional<Placeable> placeable;
  std::function<void(WmfBuilder&)> setup;
  int width, height;
  std::vector<PixelCheck> checks;  // after a red Rectangle(0, 0, 10, 10)
};

// The expected pixels follow from scale and origin. A window from -10 with extent 40 over 24
// pixels gives 0.6 pixel a unit, so 0 to 10 becomes 6 to 12 and paints pixels 6 to 11. In
// isotropic mode the scales 4.8 and 2.4 both become 2.4, giving a 24-pixel square. In hundredths
// of an inch, 10 units are 9.6 pixels, counted up from row 24 to 14.4, so rows 14 to 23 are
// painted.
TEST(WmfDecoder, MapsLogicalUnitsToPixels) {
  const ScaleCase cases[] = {
      {"placeable box in twips",
       Placeable{0, 0, 1440, 720, 1440},
       [](WmfBuilder&) {},
       96,
       48,
       {{0, 0, kRed}, {0, 1, kNone}, {1, 0, kNone}}},
      {"window origin and extent stretch over the picture",
       kSquare24,
       [](WmfBuilder& b) { b.SetWindowOrg(-10, -10).SetWindowExt(40, 40); },
       24,
       24,
       {{6, 6, kRed}, {11, 11, kRed}, {5, 11, kNone}, {12, 12, kNone}}},
      {"viewport extent",
       kSquare24,
       [](WmfBuilder& b) { b.SetViewportExt(48, 12); },
       24,
       24,
       {{19, 4, kRed}, {20, 4, kNone}, {19, 5, kNone}}},
      {"viewport origin",
       kSquare24,
       [](WmfBuilder& b) { b.SetViewportOrg(5, 7); },
       24,
       24,
       {{5, 7, kRed}, {14, 16, kRed}, {4, 7, kNone}, {15, 16, kNone}}},
      {"isotropic keeps the smaller scale",
       Placeable{0, 0, 48, 24, 96},
       [](WmfBuilder& b) { b.SetMapMode(7).SetWindowExt(10, 10).SetViewportExt(48, 24); },
       48,
       24,
       {{23, 23, kRed}, {24, 5, kNone}}},
      {"anisotropic scales each axis",
       Placeable{0, 0, 48, 24, 96},
       [](WmfBuilder& b) { b.SetMapMode(8).SetWindowExt(10, 10).SetViewportExt(48, 24); },
       48,
       24,
       {{47, 23, kRed}, {30, 10, kRed}}},
      {"text mode is one unit to the pixel whatever the box",
       Placeable{0, 0, 48, 48, 192},
       [](WmfBuilder& b) { b.SetMapMode(1).SetWindowExt(1, 1); },
       24,
       24,
       {{9, 9, kRed}, {10, 9, kNone}}},
      {"hundredths of an inch count upwards",
       kSquare24,
       [](WmfBuilder& b) { b.SetMapMode(4).SetViewportOrg(0, 24); },
       24,
       24,
       {{9, 23, kRed}, {5, 14, kRed}, {10, 23, kNone}, {5, 13, kNone}}},
      {"without a placeable header the window gives the size",
       std::nullopt,
       [](WmfBuilder& b) { b.SetWindowOrg(5, 5).SetWindowExt(20, 10); },
       20,
       10,
       {{0, 0, kRed}, {4, 4, kRed}, {5, 4, kNone}}},
  };
  for (const auto& c : cases) {
    WmfBuilder b = RedOnBlue();
    // The null pen keeps the blue outline away, so the edges of the red area show exactly where
    // the corners were mapped.
    b.CreatePen(kNullPen, 0, 0).Select(2);
    // The setup has to come before the rectangle, because mapping records affect only what is
    // drawn after them.
    c.setup(b);
    b.Rectangle(0, 0, 10, 10);
    const Picture picture = DecodeWmf(b.Build(c.placeable));
    ASSERT_EQ(picture.width, c.width) << c.name;
    ASSERT_EQ(picture.height, c.height) << c.name;
    ExpectPixels(picture, c.checks, c.name);
  }
}

// Drawing programs export in units far finer than the picture's pixels
// (here 12 to the pixel, 16 x 16 pixels): their lines and polygons keep
// their sub-pixel places and widths, as paths do, instead of snapping to
// whole pixels; what partly covers a pixel over nothing adds up with what
// else does, and the pixel shows once covered half.
TEST(WmfDecoder, DrawsFineUnitsToTheSubPixel) {
  constexpr std::uint32_t kHalfRedHalfGreen = Argb(128, 128, 0);
  const DrawCase cases[] = {
      {"a polygon's edge halfway across a pixel mixes there",
       [](WmfBuilder& b) {
         // 192 units at 12 to the pixel cover the whole picture in red, so the green drawn next
         // has something beneath it to mix with.
         b.CreatePen(kNullPen, 0, 0).Select(2).Rectangle(0, 0, 192, 192);
         // The right edge at 30 units is 30 / 12 = 2.5 pixels. Pixels 0 and 1 are fully green,
         // pixel 2 is half covered and mixes to half red and half green, and pixel 3 keeps its
         // red.
         b.CreateBrush(0, Rgb(0, 255, 0)).Select(3).Polygon({{0, 0}, {30, 0}, {30, 192}, {0, 192}});
       },
       {{1, 8, kGreen}, {2, 8, kHalfRedHalfGreen}, {3, 8, kRed}}},
      {"a poly-polygon's hole edges mix the same way",
       [](WmfBuilder& b) {
         b.CreatePen(kNullPen, 0, 0).Select(2).Rectangle(0, 0, 192, 192);
         b.CreateBrush(0, Rgb(0, 255, 0)).Select(3);
         // The hole runs from 30 / 12 = 2.5 to 162 / 12 = 13.5 pixels, so columns 2 and 13 are
         // each half covered.
         b.PolyPolygon({{{0, 0}, {192, 0}, {192, 192}, {0, 192}}, {{30, 30}, {162, 30}, {162, 162}, {30, 162}}});
       },
       {{1, 8, kGreen}, {2, 8, kHalfRedHalfGreen}, {8, 8, kRed}, {13, 8, kHalfRedHalfGreen}, {14, 8, kGreen}}},
      {"a pen a unit wide is a hairline: it tints what it crosses and alone is not drawn over nothing",
       [](WmfBuilder& b) {
         // Only the left half, up to 96 / 12 = pixel 8, gets a red ground. One line can then be
         // checked both over paint, at column 4, and over nothing, at column 12.
         b.CreatePen(kNullPen, 0, 0).Select(2).Rectangle(0, 0, 96, 192);
         // Slot 1 holds the one-unit pen from RedOnBlue, here a twelfth of a pixel wide. y = 78 is
         // 6.5 pixels, the middle of row 6.
         b.Select(1).MoveTo(0, 78).LineTo(192, 78);
       },
       {{4, 5, kRed}, {4, 6, kRed}, {4, 7, kRed}, {12, 5, kNone}, {12, 6, kNone}, {12, 7, kNone}}},
      {"a sliver a third of a pixel wide is left out over nothing",
       [](WmfBuilder& b) {
         // From 24 to 28 units is 2 to 2.33 pixels: a third of column 2, below the half needed to
         // show.
         b.CreatePen(kNullPen, 0, 0).Select(2).Polygon({{24, 0}, {28, 0}, {28, 192}, {24, 192}});
       },
       {{2, 8, kNone}}},
      {"two such slivers over each other add up to more than half and show",
       [](WmfBuilder& b) {
         // The first sliver alone would be dropped, so its coverage has to be remembered until the
         // second one arrives. Deciding whether a pixel shows after each shape would lose both.
         b.CreatePen(kNullPen, 0, 0).Select(2).Polygon({{24, 0}, {28, 0}, {28, 192}, {24, 192}});
         b.Polygon({{24, 0}, {28, 0}, {28, 192}, {24, 192}});
       },
       {{2, 8, kRed}, {1, 8, kNone}, {3, 8, kNone}}},
      {"a pen of width 0 is still a whole pixel",
       [](WmfBuilder& b) { b.CreatePen(0, 0, Rgb(0, 0, 255)).Select(2).MoveTo(0, 78).LineTo(192, 78); },
       {{4, 5, kNone}, {4, 6, kBlue}, {4, 7, kNone}}},
      {"a wide pen keeps its width to the sub-pixel (3.5 pixels: a quarter over each row it ends in)",
       [](WmfBuilder& b) {
         // 42 units are 3.5 pixels, centred on 6.5, so the line spans 4.75 to 8.25. Rows 5 to 7
         // are fully covered; rows 4 and 8 get a quarter each and stay empty.
         b.CreatePen(0, 42, Rgb(0, 0, 255)).Select(2).Polyline({{0, 78}, {192, 78}});
       },
       {{8, 4, kNone}, {8, 5, kBlue}, {8, 7, kBlue}, {8, 8, kNone}}},
  };
  for (const auto& c : cases) {
    WmfBuilder b = RedOnBlue();
    c.draw(b);
    // 192 units at 1152 per inch are a sixth of an inch, or 16 pixels.
    const Picture picture = DecodeWmf(b.Build(Placeable{0, 0, 192, 192, 1152}));
    ASSERT_EQ(picture.width, 16) << c.name;
    ExpectPixels(picture, c.checks, c.name);
  }
}

// A six-pixel mitred pen along y = 12, then down x = 16: its outer corner
// reaches (18, 9) unless an escape record lowers the miter limit.
TEST(WmfDecoder, EscapeSetsTheMiterLimit) {
  const struct {
    const char* name;
    // An empty list writes no escape record at all. In the data, 1 followed by 0 is a 32-bit 1
    // with its low word first.
    std::vector<int> escape;  // function, byte count, data words
    std::uint32_t corner;
  } cases[] = {
      {"the default limit keeps the miter", {}, kBlue},
      {"a limit of 1 bevels it", {0x0017, 4, 1, 0}, kNone},
      {"another escape changes nothing", {0x000F, 4, 1, 0}, kBlue},
      {"a miter-limit escape cut short changes nothing", {0x0017}, kBlue},
  };
  for (const auto& c : cases) {
    WmfBuilder b = RedOnBlue();
    if (!c.escape.empty()) {
      Writer params;
      for (int word : c.escape) params.I16(word);
      b.Record(0x0626, params.bytes);
    }
    // Half the pen is 3 pixels, so the outer edges meet near (19, 9) and (18, 9) is the last pixel
    // inside the miter. A right angle has a miter ratio of about 1.41: above a limit of 1, so the
    // corner is cut off, but below the default limit.
    b.CreatePen(0x2200, 6, Rgb(0, 0, 255)).Select(2).Polyline({{4, 12}, {16, 12}, {16, 22}});
    const Picture picture = DecodeWmf(b.Build(kSquare24));
    EXPECT_EQ(picture.At(18, 9), c.corner) << c.name;
    // The joint itself is painted with or without the miter, which shows that an empty corner
    // comes from the bevel and not from a missing line.
    EXPECT_EQ(picture.At(16, 12), kBlue) << c.name;
  }
}

TEST(WmfDecoder, StretchesDeviceIndependentBitmaps) {
  // Red green / blue white, stored bottom row first.
  const Bytes dib = Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}});
  // The arguments are target position, target size, source position and source size. Each source
  // pixel becomes a 4 x 4 block, so red covers 4 to 7 and white ends at 11. No brush or pen is
  // needed.
  const Picture whole = DecodeWmf(WmfBuilder().StretchDib({4, 4}, {8, 8}, {0, 0}, {2, 2}, dib).Build(kSquare24));
  ExpectPixels(whole,
               {{4, 4, kRed},
                {7, 7, kRed},
                {8, 4, kGreen},
                {11, 7, kGreen},
                {4, 8, kBlue},
                {11, 11, kWhite},
                {12, 12, kNone},
                {3, 4, kNone}},
               "whole bitmap");

  // DIB coordinates count rows from the bottom: row 1 is the top row.
  const Picture top_left = DecodeWmf(WmfBuilder().StretchDib({0, 0}, {4, 4}, {0, 1}, {1, 1}, dib).Build(kSquare24));
  ExpectPixels(top_left, {{0, 0, kRed}, {3, 3, kRed}, {4, 4, kNone}}, "source from the bottom");
  // The last argument of Dib24 stores the rows top first. Row 1 is then the second row from the
  // top, so the same source position gives blue instead of red.
  const Picture top_down = DecodeWmf(
      WmfBuilder()
          .StretchDib({0, 0}, {4, 4}, {0, 1}, {1, 1}, Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}, true))
          .Build(kSquare24));
  ExpectPixels(top_down, {{0, 0, kBlue}}, "top-down bitmap");

  // The bit-block transfer counts source rows from the top.
  const Picture blt = DecodeWmf(WmfBuilder().DibStretchBlt({0, 0}, {4, 4}, {1, 1}, {1, 1}, dib).Build(kSquare24));
  ExpectPixels(blt, {{0, 0, kWhite}, {3, 3, kWhite}, {4, 4, kNone}}, "bit-block transfer");

  // There is no scaling here: one column of two rows is copied from column 1, green above white.
  const Picture plain = DecodeWmf(WmfBuilder().DibBitBlt({3, 5}, {1, 2}, {1, 0}, dib).Build(kSquare24));
  ExpectPixels(plain, {{3, 5, kGreen}, {3, 6, kWhite}, {4, 5, kNone}}, "plain transfer");

  // A negative width mirrors.
  const Picture mirrored = DecodeWmf(WmfBuilder().StretchDib({8, 0}, {-8, 8}, {0, 0}, {2, 2}, dib).Build(kSquare24));
  ExpectPixels(mirrored, {{0, 0, kGreen}, {7, 0, kRed}, {8, 0, kNone}}, "mirrored");
}

// Writes a record whose size field is whatever the caller says, in 16-bit words including the
// three-word header. It is not worked out from the parameters, so a test can make the two
// disagree.
Bytes Record(std::uint32_t words, std::uint16_t function, Bytes params = {}) {
  Writer w;
  w.U32(words).U16(function).Append(params);
  return w.bytes;
}

// One damaged file and the text its error has to contain. Matching a part lets rows leave out
// changing details such as sizes.
struct BadCase {
  const char* name;
  Bytes data;
  const char* message;  // a part of it
};

TEST(WmfDecoder, RefusesMalformedFiles) {
  const Bytes good = RedOnBlue().Rectangle(1, 1, 5, 5).Build(kSquare24);
  // Size must not exceed that of the good file. The placeable header takes 22 bytes and the
  // standard header 18 more, so 20 cuts the first and 30 cuts the second.
  auto truncated = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  Bytes bad_type = good;
  // Byte 22 is the first after the placeable header, the low byte of the standard header's type
  // field, for which 1 and 2 are the defined values.
  bad_type[22] = 7;
  // Build's second argument is the number of object slots, so index 8 is the first one refused in
  // a table of 8, and a second pen does not fit in a table of 1. Passing false as the third leaves
  // out the end record, whose bytes would otherwise complete the record header that is cut short.
  std::vector<BadCase> cases = {
      {"empty", {}, "WMF: file is too short for its header"},
      {"placeable header cut short", truncated(20), "WMF: file is too short for its placeable header"},
      {"header cut short", truncated(30), "WMF: file is too short for its header"},
      {"unknown header type", bad_type, "WMF: bad header"},
      {"no units per inch", WmfBuilder().Build(Placeable{0, 0, 24, 24, 0}),
       "WMF: placeable header gives 0 units per inch"},
      {"absurd size", WmfBuilder().Build(Placeable{-32000, -32000, 32000, 32000, 96}), "is too large"},
      {"empty box", WmfBuilder().Build(Placeable{5, 5, 5, 30, 96}), "is not valid"},
      {"nothing to size the picture", WmfBuilder().Rectangle(0, 0, 4, 4).Build(std::nullopt),
       "WMF: no placeable header and no window extent"},
      {"window extent too large", WmfBuilder().SetWindowExt(20000, 20000).Build(std::nullopt), "is too large"},
      {"record runs past the end", WmfBuilder().Raw(Record(100, 0x041B)).Build(kSquare24, 8, false),
       "WMF: record size runs past the end of the file"},
      {"record size zero", WmfBuilder().Raw(Record(0, 0x041B)).Build(kSquare24), "WMF: record size 0 is too small"},
      {"record size below its header", WmfBuilder().Raw(Record(2, 0x041B)).Build(kSquare24), "is too small"},
      {"record header cut short", WmfBuilder().Raw({5, 0, 0}).Build(kSquare24, 8, false),
       "WMF: record header runs past the end"},
      {"rectangle record too short", WmfBuilder().Raw(Record(5, 0x041B, {1, 0, 2, 0})).Build(kSquare24),
       "WMF: record 0x041B"},
      {"polygon count past its record", WmfBuilder().Raw(Record(6, 0x0324, {0xFF, 0xFF, 1, 0, 1, 0})).Build(kSquare24),
       "WMF: record 0x0324: point count runs past the record"},
      {"poly-polygon count past its record", WmfBuilder().Raw(Record(4, 0x0538, {0xFF, 0x7F})).Build(kSquare24),
       "WMF: polygon count runs past the record"},
      {"object index out of range", WmfBuilder().Select(40).Build(kSquare24, 8),
       "WMF: object index 40 is out of range"},
      {"delete out of range", WmfBuilder().Delete(8).Build(kSquare24, 8), "WMF: object index 8 is out of range"},
      {"object table full", WmfBuilder().CreatePen(0, 1, 0).CreatePen(0, 1, 0).Build(kSquare24, 1),
       "WMF: object table is full"},
      {"broken embedded bitmap",
       WmfBuilder().StretchDib({0, 0}, {4, 4}, {0, 0}, {1, 1}, {40, 0, 0, 0}).Build(kSquare24),
       "WMF: embedded bitmap: BMP:"},
  };
  for (const auto& c : cases) {
    try {
      DecodeWmf(c.data);
      // Reached only if nothing was thrown. It records the failure and goes on, so the remaining
      // rows still run.
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const PictureError& e) {
      // The row's name and the full message are printed on a mismatch, since the search only tells
      // that the expected part was not found.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(WmfDecoder, ToleratesAMissingEndRecord) {
  // Running out of data exactly between two records counts as the end of the picture, unlike a
  // record that is cut off partway.
  const Picture picture = DecodeWmf(RedOnBlue().Rectangle(1, 1, 5, 5).Build(kSquare24, 8, false));
  EXPECT_EQ(picture.At(2, 2), kRed);
}

// Far-away coordinates are clipped before rasterising, so they cost no time.
TEST(WmfDecoder, DrawsShapesReachingFarOutside) {
  WmfBuilder b = RedOnBlue();
  // This diagonal is 32000 pixels wide and paints the visible area blue, so the red checked at the
  // end has to come from a shape drawn after it.
  b.CreatePen(0, 32000, Rgb(0, 0, 255)).Select(2).MoveTo(-32000, -32000).LineTo(32000, 32000);
  b.CreatePen(kNullPen, 0, 0).Select(3).Ellipse(-32000, -32000, 32000, 32000);
  // Stretching 24 units to 32000 pixels takes a coordinate of 30000 to 40 million pixels, far
  // beyond the 16-bit range of the record's own values.
  b.SetMapMode(8).SetViewportExt(32000, 32000).Polygon({{-30000, 0}, {30000, 1}, {0, 30000}});
  const Picture picture = DecodeWmf(b.Build(kSquare24));
  EXPECT_EQ(picture.At(12, 12), kRed);
}

}  // namespace
}  // namespace platform
