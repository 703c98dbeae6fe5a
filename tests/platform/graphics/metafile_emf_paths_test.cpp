// Paths, clipping, saved states, world transforms and geometric pens of the
// enhanced metafile, on the default 24 x 24 picture (one unit to the pixel,
// pixel (x, y) the square from (x, y) to (x + 1, y + 1)).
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

// A wholly transparent pixel: nothing was painted there. The colours below are opaque, so a check
// tells unpainted from painted as well as one colour from another.
constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kRed = Argb(255, 0, 0);
constexpr std::uint32_t kBlue = Argb(0, 0, 255);
// The high bit marks a stock object, so it can be selected without a record that creates it first.
constexpr std::uint32_t kNullPen = 0x80000008u;

// Style bits for ExtCreatePen, or-ed together with a dash style in the low bits. With no cap or
// join bit set the pen is round at both, which the `draw(0)` case below relies on.
constexpr std::uint32_t kGeometric = 0x10000;
constexpr std::uint32_t kSquareCap = 0x100;
constexpr std::uint32_t kFlatCap = 0x200;
constexpr std::uint32_t kBevelJoin = 0x1000;
constexpr std::uint32_t kMiterJoin = 0x2000;

struct Case {
  const char* name;
  std::function<void(EmfBuilder&)> draw;
  std::vector<PixelCheck> checks;
};

// Each case draws on `start()` and is checked pixel by pixel.
void DrawCases(const std::vector<Case>& cases, const std::function<EmfBuilder()>& start) {
  // Every case gets a fresh builder, so pens, clipping and modes set by one cannot reach the next.
  for (const Case& c : cases) {
    EmfBuilder b = start();
    c.draw(b);
    const Picture picture = DecodeEmf(b.Build());
    // A failure here returns from this helper, so the cases after it are not run.
    ASSERT_EQ(picture.width, 24) << c.name;
    ExpectPixels(picture, c.checks, c.name);
  }
}

// A red brush and no pen.
EmfBuilder RedFill() {
  EmfBuilder b;
  // Object 1 stays the red brush; cases create their own objects as 2 and 3 so as not to replace
  // it. With no outline, a filled shape's edge pixels show the fill alone.
  b.CreateBrush(1, 0, Rgb(255, 0, 0)).Select(1).Select(kNullPen);
  return b;
}

TEST(EmfPaths, FillFollowsThePolygonFillMode) {
  // A five-pointed star drawn in one stroke: its middle is wound twice.
  auto star = [](EmfBuilder& b) {
    // The lines cross so that the tips, such as (12, 4), are wound once and the middle twice.
    // Alternate filling leaves an even count empty; winding filling paints whatever is not zero.
    b.BeginPath().MoveTo(12, 1).PolylineTo16({{18, 21}, {2, 9}, {22, 9}, {6, 21}}).CloseFigure().EndPath().FillPath();
  };
  // Shapes drawn inside a path add figures; both squares run the same way.
  auto nested = [](EmfBuilder& b) {
    // The ring between the squares has a count of 1 and the inner square 2. Were the squares to
    // run opposite ways, the inner count would be 0 and both modes would leave it empty.
    b.BeginPath().Rectangle(2, 2, 22, 22).Rectangle(8, 8, 16, 16).EndPath().FillPath();
  };
  DrawCases(
      {{"star, alternate", star, {{12, 12, kNone}, {12, 4, kRed}, {4, 9, kRed}}},
       {"star, winding",
        [&](EmfBuilder& b) {
          b.SetPolyFillMode(2);
          star(b);
        },
        {{12, 12, kRed}, {12, 4, kRed}}},
       {"nested squares, alternate", nested, {{3, 3, kRed}, {12, 12, kNone}}},
       {"nested squares, winding",
        [&](EmfBuilder& b) {
          b.SetPolyFillMode(2);
          nested(b);
        },
        {{3, 3, kRed}, {12, 12, kRed}}},
       {"closing is implied",
        [](EmfBuilder& b) { b.BeginPath().MoveTo(2, 2).LineTo(20, 2).LineTo(20, 20).EndPath().FillPath(); },
        {{18, 4, kRed}, {4, 18, kNone}}},
       {"a curve",
        [](EmfBuilder& b) {
          // Halfway along, the curve is at y = (20 + 3 * 0 + 3 * 0 + 20) / 8 = 5, its highest
          // point. So row 4 is empty at x = 12 while row 7 is filled, and the closing line at y =
          // 20 leaves row 21 empty.
          b.BeginPath().MoveTo(2, 20).PolyBezierTo16({{2, 0}, {22, 0}, {22, 20}}).CloseFigure().EndPath().FillPath();
        },
        {{12, 7, kRed}, {12, 4, kNone}, {3, 19, kRed}, {12, 21, kNone}}},
       {"points and kinds",
        [](EmfBuilder& b) {
          // Kind 6 starts a figure, 2 draws a line and the added 1 closes the figure, which gives
          // the same triangle as the case of implied closing.
          b.BeginPath().PolyDraw16({{2, 2}, {20, 2}, {20, 20}}, {6, 2, 2 | 1}).EndPath().FillPath();
        },
        {{18, 4, kRed}, {4, 18, kNone}}},
       {"an aborted path draws nothing",
        [](EmfBuilder& b) { b.BeginPath().Rectangle(2, 2, 22, 22).EndPath().AbortPath().FillPath(); },
        {{12, 12, kNone}}}},
      RedFill);
}

TEST(EmfPaths, ArcToRunsCounterClockwiseUnlessSetOtherwise) {
  // From the centre along to the right edge, round to the top, and back.
  auto slice = [](EmfBuilder& b) {
    // The box has its centre at (12, 12) and a radius of 10. The last two points only give
    // directions from the centre: start to the right, end at the top. ArcTo first joins the
    // current position to the arc's start, so closing the figure makes a pie slice.
    b.BeginPath().MoveTo(12, 12).ArcTo(2, 2, 22, 22, {22, 12}, {12, 2}).CloseFigure().EndPath().FillPath();
  };
  DrawCases({{"counter-clockwise: the top right quarter", slice, {{17, 7, kRed}, {7, 7, kNone}, {17, 17, kNone}}},
             {"clockwise: the other three",
              [&](EmfBuilder& b) {
                b.SetArcDirection(2);
                slice(b);
              },
              {{17, 7, kNone}, {7, 7, kRed}, {17, 17, kRed}}},
             {"the current position ends on the arc",
              [](EmfBuilder& b) {
                // Drawn directly with a pen, not through a path. (20, 12) lies on the line ArcTo
                // adds from the centre to the arc's start. (12, 6) is painted only if the last
                // LineTo sets out from the arc's end at (12, 2).
                b.CreatePen(2, 0, 1, Rgb(0, 0, 255))
                    .Select(2)
                    .MoveTo(12, 12)
                    .ArcTo(2, 2, 22, 22, {22, 12}, {12, 2})
                    .LineTo(12, 12);
              },
              {{20, 12, kBlue}, {12, 6, kBlue}, {6, 6, kNone}, {17, 17, kNone}}}},
            RedFill);
}

TEST(EmfPaths, WideLinesEndAndJoinAsThePenSays) {
  // A six-pixel line right along y = 12, then down x = 16 to the bottom.
  auto draw = [](std::uint32_t style, std::function<void(EmfBuilder&)> before = {}) {
    // Captured by value, because the returned function runs after `draw` has returned and its
    // parameters are gone.
    return [style, before](EmfBuilder& b) {
      // Calling an empty std::function throws, so the default has to be tested for.
      if (before) before(b);
      b.ExtCreatePen(2, kGeometric | style, 6, Rgb(0, 0, 255)).Select(2);
      // Three pixels to each side, the strokes cover y 9 to 15 and x 13 to 19, so the outer corner
      // is (19, 9). A mitre fills pixel (18, 9); a bevel cuts from (16, 9) to (19, 12) and misses
      // it, as does a round join of radius 3.
      b.BeginPath().MoveTo(4, 12).LineTo(16, 12).LineTo(16, 22).EndPath().StrokePath();
    };
  };
  // Flat ends stop at x = 4 and y = 22; square ones go three pixels further, to x = 1 and past the
  // bottom edge. A right angle's mitre is about 1.41 times the pen's width, so a limit of 1 turns
  // it into a bevel.
  DrawCases({{"flat ends, mitred corner",
              draw(kFlatCap | kMiterJoin),
              {{18, 9, kBlue}, {4, 12, kBlue}, {16, 21, kBlue}, {3, 12, kNone}, {16, 22, kNone}}},
             {"square ends, bevelled corner",
              draw(kSquareCap | kBevelJoin),
              {{1, 9, kBlue}, {16, 23, kBlue}, {18, 9, kNone}, {17, 9, kNone}}},
             {"round ends and corner",
              draw(0),
              {{2, 12, kBlue}, {17, 10, kBlue}, {16, 23, kBlue}, {1, 9, kNone}, {18, 9, kNone}}},
             {"a miter past the limit is bevelled",
              draw(kFlatCap | kMiterJoin, [](EmfBuilder& b) { b.SetMiterLimit(1); }),
              {{18, 9, kNone}, {17, 9, kNone}}}},
            RedFill);
}

TEST(EmfPaths, PensDrawTheirDashes) {
  // The line starts at x = 0, so dash positions can be read straight off the x coordinates.
  // `dashes` matters only to the style that brings its own lengths.
  auto line = [](std::uint32_t style, int width, std::vector<std::uint32_t> dashes = {}) {
    return [=](EmfBuilder& b) {
      b.ExtCreatePen(2, style, width, Rgb(0, 0, 255), dashes).Select(2).MoveTo(0, 12).LineTo(24, 12);
    };
  };
  // At width 2, three on and one off is 6 painted and 2 empty: gaps at 6 to 8 and 14 to 16. The
  // file's lengths {4, 2} are not multiplied by the width: gaps at 4 to 6 and 10 to 12. The
  // one-pixel pen paints 18 and skips 6; the wide plain pen must paint pixel 19, which lies in
  // that gap.
  DrawCases(
      {{"geometric dashes: three widths on, one off",
        line(kGeometric | kFlatCap | 1, 2),
        {{2, 12, kBlue}, {2, 11, kBlue}, {6, 12, kNone}, {7, 12, kNone}, {10, 12, kBlue}, {15, 12, kNone}}},
       {"the file's own lengths",
        line(kGeometric | kFlatCap | 7, 2, {4, 2}),
        {{1, 12, kBlue}, {4, 12, kNone}, {5, 12, kNone}, {7, 12, kBlue}, {11, 12, kNone}}},
       {"a one-pixel pen's dashes", line(1, 1), {{17, 12, kBlue}, {18, 12, kNone}, {23, 12, kNone}, {0, 13, kNone}}},
       {"a wide plain pen draws solid",
        [](EmfBuilder& b) { b.CreatePen(2, 1, 3, Rgb(0, 0, 255)).Select(2).MoveTo(0, 12).LineTo(24, 12); },
        {{19, 12, kBlue}, {7, 12, kBlue}}}},
      RedFill);
}

// The mode numbers are shared by paths and regions: 1 intersects, 2 adds, 3 keeps what is in just
// one, 4 subtracts and 5 replaces. Replacing with an empty region lifts the clipping altogether;
// it does not clip everything away.
TEST(EmfPaths, ClippingFollowsPathsRegionsAndRectangles) {
  auto square_path = [](EmfBuilder& b) { b.BeginPath().Rectangle(4, 4, 12, 12).EndPath(); };
  const std::vector<Case> cases = {
      {"a path as the clipping",
       [&](EmfBuilder& b) {
         square_path(b);
         b.SelectClipPath(5);
       },
       {{4, 4, kRed}, {11, 11, kRed}, {12, 12, kNone}, {3, 3, kNone}}},
      {"a path within a rectangle",
       [&](EmfBuilder& b) {
         // Only x 4 to 8, y 4 to 12 is in both. (9, 5) is in the path alone and (5, 20) in the
         // rectangle alone, so each shows that the other limit still holds.
         b.IntersectClipRect(0, 0, 8, 24);
         square_path(b);
         b.SelectClipPath(1);
       },
       {{5, 5, kRed}, {9, 5, kNone}, {5, 20, kNone}}},
      {"a path taken out",
       [&](EmfBuilder& b) {
         square_path(b);
         // No clipping was set before, so the path is subtracted from the whole picture and even
         // (0, 0) stays paintable.
         b.SelectClipPath(4);
       },
       {{5, 5, kNone}, {20, 20, kRed}, {0, 0, kRed}}},
      {"a rectangle left out",
       [](EmfBuilder& b) { b.ExcludeClipRect(4, 4, 12, 12); },
       {{5, 5, kNone}, {0, 0, kRed}, {12, 12, kRed}}},
      {"a region of rectangles",
       [](EmfBuilder& b) {
         // Right and bottom edges are exclusive: pixel (4, 4) is outside the first rectangle.
         b.ExtSelectClipRgn(5, {{0, 0, 4, 4}, {20, 20, 24, 24}});
       },
       {{1, 1, kRed}, {21, 21, kRed}, {10, 10, kNone}, {4, 4, kNone}}},
      {"a region added",
       [](EmfBuilder& b) {
         // The clipping is narrowed first, so that the added strip shows as an addition and the
         // middle stays empty.
         b.IntersectClipRect(0, 0, 4, 24).ExtSelectClipRgn(2, {{20, 0, 24, 24}});
       },
       {{1, 10, kRed}, {21, 10, kRed}, {10, 10, kNone}}},
      {"a region either but not both",
       [](EmfBuilder& b) {
         // The strips overlap from x = 8 to 12, and that part drops out: (10, 10) is empty while
         // both sides are painted.
         b.IntersectClipRect(0, 0, 12, 24).ExtSelectClipRgn(3, {{8, 0, 24, 24}});
       },
       {{4, 10, kRed}, {10, 10, kNone}, {20, 10, kRed}}},
      {"no region: no clipping",
       [](EmfBuilder& b) { b.IntersectClipRect(0, 0, 4, 4).ExtSelectClipRgn(5, {}); },
       {{10, 10, kRed}}},
      {"the clipping moved",
       [](EmfBuilder& b) { b.IntersectClipRect(0, 0, 4, 4).OffsetClipRgn(10, 10); },
       {{11, 11, kRed}, {13, 13, kRed}, {1, 1, kNone}}},
  };
  // Each case then fills the whole picture.
  std::vector<Case> filled = cases;
  for (Case& c : filled) {
    // The old function is copied into the capture before `c.draw` is replaced. Calling `c.draw`
    // through a reference instead would make the new function call itself without end.
    c.draw = [draw = c.draw](EmfBuilder& b) {
      draw(b);
      // Covers every pixel, so the clipping alone decides what turns red.
      b.Rectangle(0, 0, 24, 24);
    };
  }
  DrawCases(filled, RedFill);
}

TEST(EmfPaths, RestoringBringsBackTheWholeState) {
  const std::vector<Case> cases = {
      {"clipping, transform and brush",
       [](EmfBuilder& b) {
         // Each leftover would show: the clipping would empty (10, 10), the blue brush would
         // recolour it, and the doubled scale would move the rectangle to 8 to 24 and paint (12,
         // 12).
         b.SaveDc().IntersectClipRect(0, 0, 4, 4).SetWorldTransform(2, 0, 0, 2, 0, 0);
         b.CreateBrush(3, 0, Rgb(0, 0, 255)).Select(3).RestoreDc(-1).Rectangle(4, 4, 12, 12);
       },
       {{10, 10, kRed}, {12, 12, kNone}}},
      {"by number",
       [](EmfBuilder& b) {
         // A positive number names a saved level counted from the first, where -1 means the
         // latest. Level 1 was saved before any clipping; going back only to the second save would
         // keep the 4 x 4 clip and leave (10, 10) empty.
         b.SaveDc()
             .IntersectClipRect(0, 0, 4, 4)
             .SaveDc()
             .ExcludeClipRect(0, 0, 2, 2)
             .RestoreDc(1)
             .Rectangle(4, 4, 12, 12);
       },
       {{10, 10, kRed}}},
      {"the path",
       [](EmfBuilder& b) {
         // A finished path belongs to the saved state, so it comes back after being aborted. The
         // next case is the reverse: a path made after the save is gone once the state is
         // restored.
         b.BeginPath().Rectangle(4, 4, 12, 12).EndPath().SaveDc().AbortPath().RestoreDc(-1).FillPath();
       },
       {{5, 5, kRed}}},
      {"no path",
       [](EmfBuilder& b) { b.SaveDc().BeginPath().Rectangle(4, 4, 12, 12).EndPath().RestoreDc(-1).FillPath(); },
       {{5, 5, kNone}}},
  };
  DrawCases(cases, RedFill);
}

TEST(EmfPaths, WorldTransformsMoveShapesAndPens) {
  const std::vector<Case> cases = {
      {"scaled",
       [](EmfBuilder& b) { b.SetWorldTransform(2, 0, 0, 2, 0, 0).Rectangle(2, 2, 6, 6); },
       {{4, 4, kRed}, {11, 11, kRed}, {12, 12, kNone}, {3, 3, kNone}}},
      {"a translation after the scale",
       [](EmfBuilder& b) {
         // Mode 4 sets the transform and mode 3 applies the new one after it: x' = 2x + 2, so 0 to
         // 4 becomes 2 to 10.
         b.ModifyWorldTransform(2, 0, 0, 2, 0, 0, 4).ModifyWorldTransform(1, 0, 0, 1, 2, 2, 3).Rectangle(0, 0, 4, 4);
       },
       {{2, 2, kRed}, {9, 9, kRed}, {10, 10, kNone}}},
      {"a translation before the scale",
       [](EmfBuilder& b) {
         // Mode 2 applies the new transform before the old: x' = 2(x + 2), so 0 to 4 becomes 4 to
         // 12.
         b.ModifyWorldTransform(2, 0, 0, 2, 0, 0, 4).ModifyWorldTransform(1, 0, 0, 1, 2, 2, 2).Rectangle(0, 0, 4, 4);
       },
       {{3, 3, kNone}, {4, 4, kRed}, {11, 11, kRed}}},
      {"back to none",
       [](EmfBuilder& b) {
         // Mode 1 resets the transform and has to ignore the values given, since all zeros would
         // shrink every shape to a point.
         b.SetWorldTransform(2, 0, 0, 2, 0, 0).ModifyWorldTransform(0, 0, 0, 0, 0, 0, 1).Rectangle(4, 4, 12, 12);
       },
       {{11, 11, kRed}, {12, 12, kNone}}},
      // x' = 24 - y, y' = x: a quarter turn.
      {"turned",
       [](EmfBuilder& b) { b.SetWorldTransform(0, 1, -1, 0, 24, 0).Rectangle(2, 4, 10, 8); },
       {{17, 5, kRed}, {16, 2, kRed}, {19, 9, kRed}, {15, 5, kNone}, {17, 11, kNone}, {5, 5, kNone}}},
      {"turned in a path",
       [](EmfBuilder& b) {
         // The rectangle lands on x 16 to 20, y 2 to 10, as when drawn directly. Left unturned it
         // would cover (5, 5).
         b.SetWorldTransform(0, 1, -1, 0, 24, 0).BeginPath().Rectangle(2, 4, 10, 8).EndPath().FillPath();
       },
       {{17, 5, kRed}, {15, 5, kNone}, {5, 5, kNone}}},
      {"a geometric pen scales with it",
       [](EmfBuilder& b) {
         b.ExtCreatePen(2, kGeometric | kFlatCap, 2, Rgb(0, 0, 255)).Select(2);
         // The width of 2 becomes 6 and the line runs along y = 12 from x = 3 to 21, so it covers
         // rows 9 to 14. The flat cap leaves (2, 12) empty.
         b.SetWorldTransform(3, 0, 0, 3, 0, 0).MoveTo(1, 4).LineTo(7, 4);
       },
       {{10, 9, kBlue}, {10, 14, kBlue}, {10, 8, kNone}, {10, 15, kNone}, {2, 12, kNone}}},
      {"a transform that would overflow is ignored",
       [](EmfBuilder& b) { b.SetWorldTransform(1e30f, 0, 0, 1e30f, 0, 0).Rectangle(4, 4, 12, 12); },
       {{11, 11, kRed}, {12, 12, kNone}}},
  };
  DrawCases(cases, RedFill);
}

// Paths are drawn smooth: an edge pixel half covered mixes with what is
// below it, or is painted over nothing.
TEST(EmfPaths, PathEdgesMixWithWhatLiesBelow) {
  EmfBuilder b = RedFill();
  b.CreatePen(2, 0, 1, Rgb(0, 0, 255)).Select(2);
  // The pen is painted over the fill, so pixel 4 is half blue over red, while pixel 3 has nothing
  // below it and takes the full blue.
  b.BeginPath().Rectangle(4, 4, 20, 20).EndPath().StrokeAndFillPath();
  const Picture picture = DecodeEmf(b.Build());
  // The one-pixel pen runs along x = 4: half over pixel 3, half over 4.
  ExpectPixels(picture, {{3, 10, kBlue}, {4, 10, Argb(128, 0, 128)}, {10, 10, kRed}, {2, 10, kNone}}, "edge");
  // Smoothing must not leave partly transparent pixels: each is either untouched or opaque.
  for (std::uint32_t pixel : picture.pixels) ASSERT_TRUE(pixel >> 24 == 0 || pixel >> 24 == 0xFF);
}

TEST(EmfPaths, RefusesDamagedPathAndPenRecords) {
  auto record = [](std::uint32_t type, std::vector<std::uint32_t> values) {
    Writer w;
    // The size counts the type and size fields, 8 bytes, and 4 for each value. It is thus right
    // for the record, and the damage lies only in the counts inside it.
    w.U32(type).U32(static_cast<std::uint32_t>(8 + 4 * values.size()));
    for (std::uint32_t v : values) w.U32(v);
    return w.bytes;
  };
  // 1,048,576 points in a well-formed record, to go past the decoder's limit on a path's length.
  std::vector<Pt> long_line(std::size_t{1} << 20, Pt{1, 1});
  struct Bad {
    const char* name;
    Bytes data;
    const char* message;
  };
  // Each of the first three claims more than it holds: three points with no kinds after them, nine
  // rectangles (144 bytes) with none present, and 1000 dash lengths with one present.
  const Bad cases[] = {
      {"point kinds past the record",
       EmfBuilder().Raw(record(92, {0, 0, 0, 0, 3, 0x00010001, 0x00020002, 0x00030003})).Build(),
       "EMF: record 92: point kinds run past the record"},
      {"region past the record", EmfBuilder().Raw(record(75, {64, 5, 32, 1, 9, 144, 0, 0, 0, 0})).Build(),
       "EMF: record 75: region rectangles run past the record"},
      {"dashes past the record",
       EmfBuilder().Raw(record(95, {1, 0, 0, 0, 0, kGeometric | 7, 2, 0, 0, 0, 1000, 4})).Build(),
       "EMF: record 95: dash count runs past the record"},
      {"a path too long", EmfBuilder().BeginPath().MoveTo(0, 0).PolylineTo16(long_line).Build(),
       "EMF: path is too long"},
  };
  for (const auto& c : cases) {
    try {
      DecodeEmf(c.data);
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const PictureError& e) {
      // Looks for the message anywhere in the text, so what surrounds it may change. Both failures
      // here are non-fatal, and the remaining cases still run.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace platform
