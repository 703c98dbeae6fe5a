/*
 * Builds small EMF files in memory, decodes them, and checks single pixels, picture sizes and
 * error messages. A drawing case starts from a builder with brush and pen selected, adds its
 * records, and goes through Build and DecodeEmf to a Picture whose pixels are compared with a
 * list. The sizing cases vary the header instead and draw one red rectangle, and the bitmap cases
 * draw a 2 x 2 image whose four colours show which source pixel went where. The refusal cases
 * damage a valid file or write a false size or count, and expect a PictureError containing a given
 * text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "metafile_builder.h"
#include "metafile_checks.h"
#include "platform/errors.h"
#include "platform/graphics/metafile/emf_decoder.h"

namespace platform {
namespace {

using namespace metafile_test;

// A pixel nothing was painted on: alpha 0 as well as colour 0, which sets it apart from opaque
// black.
constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kRed = Argb(255, 0, 0);
constexpr std::uint32_t kGreen = Argb(0, 255, 0);
constexpr std::uint32_t kBlue = Argb(0, 0, 255);
constexpr std::uint32_t kBlack = Argb(0, 0, 0);
constexpr std::uint32_t kWhite = Argb(255, 255, 255);

// In EMF a handle with the high bit set names one of the system's stock objects, so a file can
// select it without creating it.
constexpr std::uint32_t kStock = 0x80000000u;
constexpr std::uint32_t kStockBlackBrush = kStock | 4;
constexpr std::uint32_t kStockNullPen = kStock | 8;

// Object 1 a red brush, object 2 a blue one-pixel pen, both selected; the
// default header is 24 x 24 pixels, one reference pixel to the pixel.
EmfBuilder RedOnBlue() {
  EmfBuilder b;
  // Style 0 is solid for brush and pen alike. The two need different slots, since EMF objects
  // share one table.
  b.CreateBrush(1, 0, Rgb(255, 0, 0)).Select(1);
  b.CreatePen(2, 0, 1, Rgb(0, 0, 255)).Select(2);
  return b;
}

// `draw` adds to a builder that already has the red brush and blue pen selected, so a case selects
// something else only where it needs it.
struct DrawCase {
  const char* name;
  std::function<void(EmfBuilder&)> draw;
  std::vector<PixelCheck> checks;
};

TEST(EmfDecoder, DrawsEachRecordKind) {
  // Right and bottom edges are exclusive: the rectangle 4 to 12 has its blue outline at 11 and
  // nothing at 12. The extended pen 0x00010200 is geometric with flat ends, so its 4-pixel line at
  // y 12 covers rows 10 to 13 and stops at columns 4 and 19. The cosmetic pen asks for width 9 and
  // still draws one row.
  const DrawCase cases[] = {
      {"rectangle",
       [](EmfBuilder& b) { b.Rectangle(4, 4, 12, 12); },
       {{4, 4, kBlue}, {11, 11, kBlue}, {8, 8, kRed}, {12, 12, kNone}}},
      {"ellipse with a stock null pen",
       [](EmfBuilder& b) { b.Select(kStockNullPen).Ellipse(4, 4, 20, 20); },
       {{11, 11, kRed}, {4, 11, kRed}, {3, 11, kNone}, {5, 5, kNone}}},
      {"round rectangle",
       [](EmfBuilder& b) { b.Select(kStockNullPen).RoundRect(2, 2, 22, 22, 8, 8); },
       {{2, 2, kNone}, {3, 3, kRed}, {2, 11, kRed}}},
      {"polygon",
       [](EmfBuilder& b) {
         // With the null pen the fill alone decides the pixels. The slanted side runs along x + y
         // = 22, so (19, 2) is inside and (15, 15) outside.
         b.Select(kStockNullPen).Polygon({{2, 2}, {20, 2}, {2, 20}});
       },
       {{3, 3, kRed}, {19, 2, kRed}, {15, 15, kNone}}},
      {"16-bit polygon",
       [](EmfBuilder& b) {
         // The same triangle with 16-bit points must pass the same checks.
         b.Select(kStockNullPen).Polygon16({{2, 2}, {20, 2}, {2, 20}});
       },
       {{3, 3, kRed}, {19, 2, kRed}, {15, 15, kNone}}},
      {"polyline",
       [](EmfBuilder& b) {
         // The last point of a line is not drawn: (20, 19) is blue, (20, 20) stays empty.
         b.Polyline({{2, 10}, {20, 10}, {20, 20}});
       },
       {{2, 10, kBlue}, {20, 10, kBlue}, {20, 19, kBlue}, {20, 20, kNone}}},
      {"16-bit polyline",
       [](EmfBuilder& b) {
         b.Polyline16({{2, 10}, {20, 10}, {20, 20}});
       },
       {{2, 10, kBlue}, {20, 10, kBlue}, {20, 19, kBlue}, {20, 20, kNone}}},
      {"poly-polygon",
       [](EmfBuilder& b) {
         // In the default alternate mode the inner square lies inside two outlines, an even
         // number, and becomes a hole.
         b.Select(kStockNullPen)
             .PolyPolygon({{{2, 2}, {22, 2}, {22, 22}, {2, 22}}, {{8, 8}, {16, 8}, {16, 16}, {8, 16}}});
       },
       {{4, 4, kRed}, {12, 12, kNone}}},
      {"16-bit poly-polygon, winding",
       [](EmfBuilder& b) {
         // Mode 2 is winding. Both squares run in the same direction, so the inner one has winding
         // number 2, which is not zero, and is filled.
         b.Select(kStockNullPen).SetPolyFillMode(2);
         b.PolyPolygon16({{{2, 2}, {22, 2}, {22, 22}, {2, 22}}, {{8, 8}, {16, 8}, {16, 16}, {8, 16}}});
       },
       {{4, 4, kRed}, {12, 12, kRed}}},
      {"move-to and line-to",
       [](EmfBuilder& b) { b.MoveTo(2, 5).LineTo(10, 5); },
       {{2, 5, kBlue}, {9, 5, kBlue}, {10, 5, kNone}}},
      {"extended pen with flat ends",
       [](EmfBuilder& b) { b.ExtCreatePen(3, 0x00010200, 4, Rgb(0, 0, 255)).Select(3).MoveTo(4, 12).LineTo(20, 12); },
       {{4, 10, kBlue}, {19, 13, kBlue}, {3, 12, kNone}, {20, 12, kNone}, {12, 9, kNone}}},
      {"extended cosmetic pen is one pixel",
       [](EmfBuilder& b) { b.ExtCreatePen(3, 0, 9, Rgb(0, 0, 255)).Select(3).MoveTo(4, 12).LineTo(20, 12); },
       {{4, 12, kBlue}, {12, 11, kNone}, {12, 13, kNone}}},
      {"stock black brush",
       [](EmfBuilder& b) { b.Select(kStockBlackBrush).Rectangle(4, 4, 12, 12); },
       {{8, 8, kBlack}}},
      {"curve",
       [](EmfBuilder& b) {
         // Halfway along, the curve is at x = (2 + 3*2 + 3*22 + 22) / 8 = 12 and y = (20 + 3*2 +
         // 3*2 + 20) / 8 = 6.5, hence blue at (12, 7) and nothing two rows higher.
         b.PolyBezier16({{2, 20}, {2, 2}, {22, 2}, {22, 20}});
       },
       {{2, 20, kBlue}, {12, 7, kBlue}, {12, 5, kNone}, {12, 12, kNone}}},
      {"saved state",
       [](EmfBuilder& b) {
         // Restoring -1 returns to the most recent save, which brings the red brush back although
         // green was selected after it.
         b.SaveDc().CreateBrush(3, 0, Rgb(0, 255, 0)).Select(3).RestoreDc(-1).Rectangle(4, 4, 12, 12);
       },
       {{8, 8, kRed}}},
      {"window and viewport",
       [](EmfBuilder& b) {
         // Mode 8 is anisotropic, so both extents count: 10 units cover 20 pixels, and x = 5 maps
         // to 0 and x = 10 to (10 - 5) * 2 = 10.
         b.SetMapMode(8).SetWindowExt(10, 10).SetViewportExt(20, 20).SetWindowOrg(5, 5).Rectangle(5, 5, 10, 10);
       },
       {{0, 0, kBlue}, {5, 5, kRed}, {9, 9, kBlue}, {10, 10, kNone}}},
      {"pattern brush",
       [](EmfBuilder& b) {
         // The tile is anchored at the picture's origin, not at the rectangle's corner: (1, 1) has
         // odd coordinates and takes the tile's lower right pixel, white, while (2, 2) starts a
         // new tile with red.
         b.CreateDibPatternBrush(3, Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}})).Select(3);
         b.Select(kStockNullPen).Rectangle(1, 1, 8, 8);
       },
       {{0, 0, kNone}, {1, 1, kWhite}, {2, 2, kRed}, {3, 2, kGreen}, {8, 8, kNone}}},
      {"clip rectangle",
       [](EmfBuilder& b) { b.IntersectClipRect(0, 0, 10, 24).Rectangle(0, 0, 24, 24); },
       {{9, 5, kRed}, {10, 5, kNone}}},
  };
  for (const auto& c : cases) {
    EmfBuilder b = RedOnBlue();
    c.draw(b);
    const Picture picture = DecodeEmf(b.Build());
    // The size is asserted before pixels are read, so a wrong size ends the test instead of
    // leading to reads outside the picture.
    ASSERT_EQ(picture.width, 24) << c.name;
    ASSERT_EQ(picture.height, 24) << c.name;
    EXPECT_TRUE(picture.has_mask) << c.name;
    // No case paints this corner, so colour here means a drawing spilled or the background was
    // filled.
    EXPECT_EQ(picture.At(23, 0), kNone) << c.name;
    ExpectPixels(picture, c.checks, c.name);
  }
}

struct SizeCase {
  const char* name;
  EmfHeader header;
  // Left, top, right and bottom in units of the reference device; four values are required, as the
  // test indexes 0 to 3.
  std::vector<int> rect;  // drawn red
  int width, height;
  std::vector<PixelCheck> checks;
};

TEST(EmfDecoder, SizesFromTheFrameAndDeviceReference) {
  // The frame is in hundredths of a millimetre and the picture is sized at 96 dpi: 1270 * 96 /
  // 2540 = 48 pixels. The reference device gives the scale of the drawing: 1920 pixels over 254 mm
  // is 192 dpi, so 20 units shrink to 10 pixels. A frame starting at 635 moves unit 24 to pixel 0.
  // Bounds are inclusive, so 10 to 33 makes 24 pixels.
  const SizeCase cases[] = {
      {"frame at 96 dpi",
       EmfHeader{{0, 0, 0, 0}, {0, 0, 1270, 635}, {960, 960}, {254, 254}, 8},
       {0, 0, 10, 10},
       48,
       24,
       {{9, 9, kRed}, {10, 9, kNone}}},
      {"finer reference device",
       EmfHeader{{0, 0, 0, 0}, {0, 0, 635, 635}, {1920, 1920}, {254, 254}, 8},
       {0, 0, 20, 20},
       24,
       24,
       {{9, 9, kRed}, {10, 9, kNone}, {9, 10, kNone}}},
      {"frame away from the origin",
       EmfHeader{{0, 0, 0, 0}, {635, 635, 1270, 1270}, {960, 960}, {254, 254}, 8},
       {24, 24, 34, 34},
       24,
       24,
       {{0, 0, kRed}, {9, 9, kRed}, {10, 10, kNone}}},
      {"no device reference: the bounds",
       EmfHeader{{10, 10, 33, 33}, {0, 0, 635, 635}, {0, 0}, {0, 0}, 8},
       {10, 10, 20, 20},
       24,
       24,
       {{0, 0, kRed}, {9, 9, kRed}, {10, 10, kNone}}},
      {"empty frame: the bounds",
       EmfHeader{{0, 0, 29, 9}, {0, 0, 0, 0}, {960, 960}, {254, 254}, 8},
       {0, 0, 10, 10},
       30,
       10,
       {{9, 9, kRed}, {10, 9, kNone}}},
  };
  for (const auto& c : cases) {
    EmfBuilder b;
    b.CreateBrush(1, 0, Rgb(255, 0, 0))
        .Select(1)
        .Select(kStockNullPen)
        .Rectangle(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
    const Picture picture = DecodeEmf(b.Build(c.header));
    ASSERT_EQ(picture.width, c.width) << c.name;
    ASSERT_EQ(picture.height, c.height) << c.name;
    ExpectPixels(picture, c.checks, c.name);
  }
}

TEST(EmfDecoder, StretchesDeviceIndependentBitmaps) {
  // Rows are listed from the top: red and green above blue and white.
  const Bytes dib = Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}});
  // Twofold source to eightfold target: a source pixel becomes a 4 x 4 block, so the colours
  // change at 8 and end before 12.
  const Picture whole = DecodeEmf(EmfBuilder().StretchDiBits({4, 4}, {8, 8}, {0, 0}, {2, 2}, dib).Build());
  ExpectPixels(whole, {{4, 4, kRed}, {8, 4, kGreen}, {4, 8, kBlue}, {11, 11, kWhite}, {12, 12, kNone}}, "whole");
  // This record counts source rows from the bottom, so row 1 of two is the upper one and column 1
  // in it is green. The transfer below reads the same (1, 1) from the top and gets white.
  const Picture top = DecodeEmf(EmfBuilder().StretchDiBits({0, 0}, {4, 4}, {1, 1}, {1, 1}, dib).Build());
  ExpectPixels(top, {{0, 0, kGreen}, {3, 3, kGreen}, {4, 4, kNone}}, "source counted from the bottom");
  const Picture stretch_blt = DecodeEmf(EmfBuilder().Blt({0, 0}, {4, 4}, {1, 1}, Pt{1, 1}, dib).Build());
  ExpectPixels(stretch_blt, {{0, 0, kWhite}, {3, 3, kWhite}, {4, 4, kNone}}, "stretched transfer, rows from the top");
  // Without a source size the pixels are copied one to one.
  const Picture blt = DecodeEmf(EmfBuilder().Blt({3, 5}, {2, 2}, {0, 0}, std::nullopt, dib).Build());
  ExpectPixels(blt, {{3, 5, kRed}, {4, 5, kGreen}, {3, 6, kBlue}, {4, 6, kWhite}, {5, 6, kNone}}, "plain transfer");
}

// `size` is written as given and never compared with `params`, so a case can lie about it. An
// honest size includes the 8 bytes of type and size: two integers make 16.
Bytes Record(std::uint32_t type, std::uint32_t size, Bytes params = {}) {
  Writer w;
  w.U32(type).U32(size).Append(params);
  return w.bytes;
}

Bytes Ints(std::initializer_list<std::uint32_t> values) {
  Writer w;
  for (auto v : values) w.U32(v);
  return w.bytes;
}

struct BadCase {
  const char* name;
  Bytes data;
  // A part of the expected message, not the whole.
  const char* message;
};

TEST(EmfDecoder, RefusesMalformedFiles) {
  const Bytes good = RedOnBlue().Rectangle(1, 1, 5, 5).Build();
  Bytes bad_signature = good;
  // Byte 40 starts the header's signature field, after type, size and the two 16-byte rectangles.
  bad_signature[40] = 'X';
  Bytes header_too_big = good;
  // Bytes 4 and 5 are the low half of the header size, which becomes at least 65535, more than the
  // file holds.
  header_too_big[4] = 0xFF;
  header_too_big[5] = 0xFF;
  EmfHeader huge;
  // Twenty metres, about 75,590 pixels at 96 dpi.
  huge.frame[2] = huge.frame[3] = 2000000;
  EmfHeader nothing;
  // With the right edge left of the left one, both rectangles are empty and no size can be taken
  // from either.
  nothing.frame[2] = nothing.bounds[2] = -1;
  const Bytes dib = Dib24({{0xFF0000}});
  Bytes bitmap_outside = EmfBuilder().StretchDiBits({0, 0}, {4, 4}, {0, 0}, {1, 1}, dib).Build();
  // The record follows the 108-byte header and holds the offset at its byte 48; changing the
  // second byte makes it at least 0xF000.
  bitmap_outside[108 + 48 + 1] = 0xF0;  // the header offset, far past the record
  // The huge counts are chosen to break careless arithmetic: 0x40000000 points of 8 bytes come to
  // 0 in 32 bits, which would seem to fit. In the case of disagreeing sizes, one polygon of 2
  // points stands against a total of 5.
  const std::vector<BadCase> cases = {
      {"empty", {}, "EMF: file is too short for its header"},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 60), "EMF: file is too short for its header"},
      {"bad signature", bad_signature, "EMF: bad header"},
      {"header size past the end", header_too_big, "EMF: bad header"},
      {"absurd frame", EmfBuilder().Build(huge), "is too large"},
      {"neither frame nor bounds", EmfBuilder().Build(nothing), "is not valid"},
      {"record runs past the end", EmfBuilder().Raw(Record(43, 400)).Build({}, false),
       "EMF: record size runs past the end of the file"},
      {"record size zero", EmfBuilder().Raw(Record(43, 0)).Build(), "EMF: record size 0 is too small"},
      {"record size below its header", EmfBuilder().Raw(Record(43, 4)).Build(), "EMF: record size 4 is too small"},
      {"record header cut short", EmfBuilder().Raw({43, 0, 0, 0}).Build({}, false), "EMF: record header runs past"},
      {"rectangle record too short", EmfBuilder().Raw(Record(43, 16, Ints({1, 2}))).Build(), "EMF: record 43"},
      {"huge point count", EmfBuilder().Raw(Record(3, 36, Ints({0, 0, 0, 0, 0x40000000, 1, 1}))).Build(),
       "EMF: record 3: point count runs past the record"},
      {"huge 16-bit point count", EmfBuilder().Raw(Record(86, 32, Ints({0, 0, 0, 0, 0xFFFFFFFF, 0}))).Build(),
       "EMF: record 86: point count runs past the record"},
      {"huge polygon count", EmfBuilder().Raw(Record(91, 36, Ints({0, 0, 0, 0, 0x7FFFFFFF, 3, 3}))).Build(),
       "EMF: polygon count runs past the record"},
      {"polygon sizes disagree", EmfBuilder().Raw(Record(91, 48, Ints({0, 0, 0, 0, 1, 5, 2, 0, 0, 0}))).Build(),
       "EMF: polygon sizes do not add up"},
      {"object index out of range", EmfBuilder().Select(8).Build(), "EMF: object index 8 is out of range"},
      {"object created out of range", EmfBuilder().CreatePen(1000, 0, 1, 0).Build(), "EMF: object index 1000"},
      {"delete out of range", EmfBuilder().Delete(77).Build(), "EMF: object index 77"},
      {"bitmap outside its record", bitmap_outside, "EMF: record 81: bitmap runs past the record"},
  };
  for (const auto& c : cases) {
    try {
      DecodeEmf(c.data);
      // Reached only when decoding raised nothing. An exception of another type leaves the loop
      // and fails the test.
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace platform
