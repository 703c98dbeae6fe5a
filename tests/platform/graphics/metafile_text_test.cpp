// Text in both metafile formats. The faces come from the system through
// fontconfig; setup installs Liberation, whose Sans (for Arial) has, at a
// 40-pixel character height, an ascent of 36.2 and a descent of 8.5 pixels,
// a capital H 27.5 pixels high and 29 wide with its ink from 3 to 26. The
// checks allow a pixel either way: they test where the text lands, not the
// shapes of its glyphs.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "metafile_builder.h"
#include "platform/errors.h"
#include "platform/graphics/metafile/charset.h"
#include "platform/graphics/metafile/emf_decoder.h"
#include "platform/graphics/metafile/fonts.h"
#include "platform/graphics/metafile/wmf_decoder.h"
#include "platform/graphics/picture_loader.h"
#include "support/test_support.h"
#include "tools/png_file.h"

namespace platform {
namespace {

using namespace metafile_test;

constexpr std::uint32_t kBlack = Argb(0, 0, 0);
constexpr std::uint32_t kRed = Argb(255, 0, 0);
constexpr std::uint32_t kBlue = Argb(0, 0, 255);
constexpr std::uint32_t kWhite = Argb(255, 255, 255);
// Background modes as the records number them: 1 leaves the text's cell alone, 2 fills it with the
// background colour.
constexpr int kTransparent = 1;
constexpr int kOpaque = 2;

// The bounding box [left, right) x [top, bottom) of the pixels `ink` picks.
struct Ink {
  // The box starts inside out, so the first pixel found sets all four sides. While `count` is 0
  // the sides mean nothing.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  int count = 0;
};

Ink InkOf(const Picture& picture, const std::function<bool(std::uint32_t)>& ink) {
  Ink box;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!ink(picture.At(x, y))) continue;
      ++box.count;
      // Right and bottom are exclusive, hence the + 1: a single pixel at x = 5 gives left 5 and
      // right 6.
      box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

Ink Painted(const Picture& picture) {
  // Any alpha but 0 counts as painted, whatever the colour, so black text is found too.
  return InkOf(picture, [](std::uint32_t p) { return (p >> 24) != 0; });
}

void ExpectBox(const Ink& ink, int left, int top, int right, int bottom, const std::string& what) {
  // One pixel of tolerance on each side, for differences in how glyph outlines are rounded.
  EXPECT_NEAR(ink.left, left, 1) << what << ": left";
  EXPECT_NEAR(ink.top, top, 1) << what << ": top";
  EXPECT_NEAR(ink.right, right, 1) << what << ": right";
  EXPECT_NEAR(ink.bottom, bottom, 1) << what << ": bottom";
}

FontSpec Arial40() {
  FontSpec font;
  // A negative height asks for the height of the characters; a positive one would mean the whole
  // cell, ascent and descent together, and give smaller letters.
  font.height = -40;
  return font;
}

// 240 x 120 pixels, one unit to the pixel, transparent background mode, the
// 40-pixel Arial selected in slot 0.
Picture DrawWmf(const std::function<void(WmfBuilder&)>& draw, const FontSpec& font = Arial40(), int width = 240,
                int height = 120) {
  WmfBuilder b;
  // The font takes slot 0, so objects a test creates in `draw` are numbered from 1.
  b.SetBkMode(kTransparent).CreateFont(font).Select(0);
  draw(b);
  return DecodeWmf(b.Build(Placeable{0, 0, width, height, 96}));
}

EmfHeader EmfSize(int width, int height) {
  EmfHeader header;
  // Bounds are inclusive, so the last column is width - 1.
  header.bounds[2] = width - 1;
  header.bounds[3] = height - 1;
  // From pixels at 96 dpi to hundredths of a millimetre: 240 * 2540 / 96 = 6350, and 120 gives
  // 3175, both without a remainder.
  header.frame[2] = width * 2540 / 96;
  header.frame[3] = height * 2540 / 96;
  return header;
}

// The same picture size and font as DrawWmf.
Picture DrawEmf(const std::function<void(EmfBuilder&)>& draw, const FontSpec& font = Arial40()) {
  EmfBuilder b;
  // EMF object numbers start at 1, because 0 stands for the file itself.
  b.SetBkMode(kTransparent).CreateFont(1, font).Select(1);
  draw(b);
  return DecodeEmf(b.Build(EmfSize(240, 120)));
}

TEST(MetafileText, FindsMetricCompatibleFaces) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
  };
  metafile::Fonts fonts;
  for (const Case& c : cases) {
    metafile::Font font;
    font.face = c.face;
    // Bold is asked for so that `embolden` tells something: it must stay false where the family
    // has a bold face of its own, or the strokes would be thickened twice.
    font.weight = 700;
    const metafile::FaceChoice choice = fonts.Find(font);
    ASSERT_NE(choice.face, nullptr) << c.face;
    EXPECT_EQ(choice.face->Family(), c.family) << c.face;
    EXPECT_FALSE(choice.embolden) << c.face << ": the bold face exists";
  }
  metafile::Font unknown;
  unknown.face = "No Such Face";
  // The test asks for some face and not a certain one, since the fallback depends on what is
  // installed.
  EXPECT_NE(fonts.Find(unknown).face, nullptr) << "an unknown face falls back on an installed one";
}

TEST(MetafileText, AlignmentPlacesTheText) {
  struct Case {
    const char* name;
    int align;
    int left, top, right, bottom;  // the ink of "HH" drawn at (120, 60)
  };
  // Two letters advance 58 pixels and their ink starts 3 in. Right alignment starts the text at
  // 120 - 58 = 62, with ink from 65; centring starts it at 91, with ink from 94. Vertically, top
  // alignment puts the baseline at 60 + 36 = 96 and the capitals' top near 69, while bottom
  // alignment puts the baseline near 60 - 8.5 = 51.5.
  const Case cases[] = {
      {"left, top", 0, 123, 69, 175, 96},         {"right", kAlignRight, 65, 69, 117, 96},
      {"centre", kAlignCentre, 94, 69, 146, 96},  {"baseline", kAlignBaseline, 123, 33, 175, 60},
      {"bottom", kAlignBottom, 123, 24, 175, 52}, {"centre, baseline", kAlignCentre | kAlignBaseline, 94, 33, 146, 60},
  };
  for (const Case& c : cases) {
    const Picture picture = DrawWmf([&](WmfBuilder& b) { b.SetTextAlign(c.align).TextOut(120, 60, "HH"); });
    ExpectBox(Painted(picture), c.left, c.top, c.right, c.bottom, c.name);
    const Picture emf = DrawEmf([&](EmfBuilder& b) { b.SetTextAlign(c.align).ExtTextOut(120, 60, u"HH"); });
    // Between the formats no tolerance is given: both must place and draw the glyphs identically.
    EXPECT_EQ(emf.pixels, picture.pixels) << c.name << ": EMF as WMF";
  }
}

TEST(MetafileText, TextColourAndBackground) {
  // Over nothing, every pixel painted is the text colour; over paint, the
  // glyph edges blend between the two.
  const Picture bare = DrawWmf([](WmfBuilder& b) { b.SetTextColor(Rgb(255, 0, 0)).TextOut(20, 20, "HH"); });
  const Ink red = InkOf(bare, [](std::uint32_t p) { return p == kRed; });
  EXPECT_GT(red.count, 300);
  // If the two counts agree, no painted pixel has another colour, so glyph edges over nothing are
  // not blended.
  EXPECT_EQ(red.count, Painted(bare).count);

  const Picture over = DrawWmf([](WmfBuilder& b) {
    // Style 5 is the null pen. The white rectangle goes one unit past the picture on the right and
    // at the bottom, so no pixel stays transparent; the loop below demands full alpha everywhere.
    b.CreateBrush(0, Rgb(255, 255, 255)).Select(1).CreatePen(5, 0, 0).Select(2).Rectangle(0, 0, 241, 121);
    b.SetTextColor(Rgb(255, 0, 0)).TextOut(20, 20, "HH");
  });
  const Ink blended = InkOf(over, [](std::uint32_t p) { return p != kRed && p != kWhite && p != kBlack; });
  EXPECT_GT(blended.count, 10);
  for (std::uint32_t p : over.pixels) {
    // From white to red the red channel stays at FF while green and blue fall together: halfway is
    // 0xFFFF8080. The first check covers alpha and red, the second that green equals blue.
    ASSERT_EQ(p & 0xFFFF0000u, 0xFFFF0000u) << std::hex << p << ": not between white and red";
    ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF) << std::hex << p << ": not between white and red";
  }

  // An opaque background fills the text's cell, from the ascent to the
  // descent and over the advances (2 x 29 pixels).
  const Picture boxed = DrawWmf([](WmfBuilder& b) {
    b.SetBkMode(kOpaque).SetBkColor(Rgb(0, 0, 255)).SetTextColor(Rgb(255, 255, 255)).TextOut(20, 20, "HH");
  });
  // The cell runs from 20 to 20 + 58 = 78 across and from 20 to 20 + 36.2 + 8.5, about 65, down.
  ExpectBox(InkOf(boxed, [](std::uint32_t p) { return p == kBlue; }), 20, 20, 78, 65, "background box");
  EXPECT_GT(InkOf(boxed, [](std::uint32_t p) { return p == kWhite; }).count, 300);
  ExpectBox(Painted(boxed), 20, 20, 78, 65, "nothing outside the box");
}

TEST(MetafileText, ExtendedTextRectangles) {
  // Painted in the background colour whatever the background mode.
  const Picture opaque = DrawWmf([](WmfBuilder& b) {
    // The background mode is still transparent here, set by DrawWmf, so the blue comes from the
    // rectangle's option alone.
    b.SetBkColor(Rgb(0, 0, 255)).ExtTextOut(20, 20, "HH", kTextOpaque, {10, 10, 200, 100});
  });
  ExpectBox(InkOf(opaque, [](std::uint32_t p) { return p == kBlue; }), 10, 10, 200, 100, "opaque rectangle");
  // The rectangle does not move the text: its ink starts at 20 + 3 and stands on the baseline at
  // 56, as it would without the option.
  ExpectBox(InkOf(opaque, [](std::uint32_t p) { return p == kBlack; }), 23, 29, 75, 56, "text over it");

  // The rectangle cuts the text: the first H and a part of the second.
  const Picture clipped = DrawWmf([](WmfBuilder& b) { b.ExtTextOut(20, 20, "HHHH", kTextClipped, {0, 0, 60, 120}); });
  const Ink ink = Painted(clipped);
  // Exact, without the usual pixel of tolerance: the second H has ink from 52 to 75, so the cut at
  // 60 goes through it and column 59 is the last one painted.
  EXPECT_EQ(ink.right, 60);
  EXPECT_EQ(ink.left, 23);
  const Picture emf = DrawEmf([](EmfBuilder& b) { b.ExtTextOut(20, 20, u"HHHH", kTextClipped, {0, 0, 60, 120}); });
  EXPECT_EQ(emf.pixels, clipped.pixels) << "EMF as WMF";
}

TEST(MetafileText, CharacterSetsAndUtf16) {
  const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет"
  FontSpec russian = Arial40();
  // 204 is the Russian character set, which makes the bytes Windows-1251.
  russian.charset = 204;
  const Picture wmf = DrawWmf([&](WmfBuilder& b) { b.TextOut(20, 20, cp1251); }, russian);
  const Picture emf_wide = DrawEmf([](EmfBuilder& b) { b.ExtTextOut(20, 20, u"Привет"); });
  std::u16string bytes(cp1251.begin(), cp1251.end());
  // Where char is signed, 0xCF is widened to 0xFFCF; the mask restores the byte value.
  for (char16_t& c : bytes) c &= 0xFF;
  const Picture emf_bytes = DrawEmf(
      [&](EmfBuilder& b) {
        // The final false stores the text as 8-bit characters, so they are read through the font's
        // character set rather than as UTF-16.
        b.ExtTextOut(20, 20, bytes, 0, {0, 0, -1, -1}, {}, false);
      },
      russian);
  const Ink ink = Painted(wmf);
  EXPECT_GT(ink.count, 500);
  // Six letters, П and в as tall as capitals, р reaching below the baseline
  // (at 56).
  EXPECT_NEAR(ink.left, 23, 2);
  // Two pixels here instead of one, since these letters are not the H that the measurements were
  // taken from.
  EXPECT_NEAR(ink.top, 29, 2);
  EXPECT_GT(ink.bottom, 60);
  // An upper limit, not a measurement: six letters of 26 pixels would end at 176.
  EXPECT_LT(ink.right, 20 + 6 * 26);
  // Equal pixels mean that bytes and UTF-16 came to the same characters and advances.
  EXPECT_EQ(emf_wide.pixels, wmf.pixels) << "UTF-16 as Windows-1251";
  EXPECT_EQ(emf_bytes.pixels, wmf.pixels) << "8-bit EMF text in the font's character set";
  EXPECT_EQ(DrawEmf([](EmfBuilder& b) { b.SmallTextOut(20, 20, u"Привет"); }).pixels, wmf.pixels) << "short form";
  EXPECT_EQ(DrawEmf([&](EmfBuilder& b) { b.SmallTextOut(20, 20, bytes, false); }, russian).pixels, wmf.pixels)
      << "short form, bytes";

  // The same bytes in Windows-1252 are other letters ("Ïðèâåò").
  const Picture western = DrawWmf([&](WmfBuilder& b) { b.TextOut(20, 20, cp1251); });
  // Only the character set of the font differs between the two drawings, so equality would mean it
  // was ignored.
  EXPECT_NE(western.pixels, wmf.pixels);
  const Picture latin = DrawEmf([](EmfBuilder& b) { b.ExtTextOut(20, 20, u"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2"); });
  // The code points are those the bytes have in Windows-1252, which shows that the western reading
  // is right and not merely different.
  EXPECT_EQ(latin.pixels, western.pixels);
}

TEST(MetafileText, CodePagesDecodeToCharacters) {
  using metafile::Character;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint8_t charset;
    std::vector<char32_t> codes;
    std::vector<std::uint32_t> units;  // bytes in each character
  };
  // The byte counts show how input maps to characters: in Shift-JIS 0x82 0xA0 is one character of
  // two bytes, but 0x82 at the end has lost its second byte and becomes U+FFFD, counted as one. An
  // undefined byte is replaced in the same way and does not stop the decoding.
  const Case cases[] = {
      {"Windows-1251", {0xC0, 0xFF, 0xA8, 0x41}, 204, {0x0410, 0x044F, 0x0401, 0x41}, {1, 1, 1, 1}},
      {"the default set: Windows-1251", {0xE0}, 1, {0x0430}, {1}},
      {"Windows-1252", {0x80, 0xE9, 0x9F}, 0, {0x20AC, 0xE9, 0x0178}, {1, 1, 1}},
      {"Windows-1252: an undefined byte", {0x81, 0x41}, 0, {0xFFFD, 0x41}, {1, 1}},
      {"Greek", {0xE1}, 161, {0x03B1}, {1}},
      {"Shift-JIS: one double-byte character", {0x41, 0x82, 0xA0, 0x42}, 128, {0x41, 0x3042, 0x42}, {1, 2, 1}},
      {"Shift-JIS: cut inside a character", {0x41, 0x82}, 128, {0x41, 0xFFFD}, {1, 1}},
      {"symbol: bytes as they are", {0x61, 0xF0}, 2, {0x61, 0xF0}, {1, 1}},
  };
  metafile::CodePages pages;
  for (const Case& c : cases) {
    const std::vector<Character> out = pages.Decode(c.bytes, c.charset);
    // Asserted first, because the loop indexes the expected lists by the length of the output.
    ASSERT_EQ(out.size(), c.codes.size()) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].code, c.codes[i]) << c.name << " #" << i;
      EXPECT_EQ(out[i].unit_count, c.units[i]) << c.name << " #" << i;
    }
  }
  // Five units make four characters. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600; the two surrogates after it have no partner and are replaced one by one.
  const std::vector<std::uint16_t> utf16 = {0x41, 0xD83D, 0xDE00, 0xDC00, 0xD800};
  const std::vector<Character> wide = metafile::DecodeUtf16(utf16);
  ASSERT_EQ(wide.size(), 4u);
  EXPECT_EQ(wide[1].code, 0x1F600u);
  EXPECT_EQ(wide[1].unit_count, 2u);
  EXPECT_EQ(wide[2].code, 0xFFFDu) << "a lone low surrogate";
  EXPECT_EQ(wide[3].code, 0xFFFDu) << "a high surrogate at the end";
}

TEST(MetafileText, EscapementTurnsTheText) {
  struct Case {
    const char* name;
    // In tenths of a degree, counterclockwise: 900 makes the text run upwards.
    int escapement;
    int left, top, right, bottom;  // the ink of "HHHH" on the baseline at (120, 120)
  };
  // The boxes are the unturned one rotated about (120, 120). There the ink spans 3 to 113 to the
  // right of the point and 27 above it. A quarter turn up makes that 27 to the left, from 93 to
  // 120, and 3 to 113 upwards, from 7 to 117.
  const Case cases[] = {
      {"unturned", 0, 123, 93, 233, 120},
      {"a quarter turn up", 900, 93, 7, 120, 117},
      {"a quarter turn down", 2700, 120, 123, 147, 233},
      {"upside down", 1800, 7, 120, 117, 147},
  };
  for (const Case& c : cases) {
    FontSpec font = Arial40();
    font.escapement = c.escapement;
    const Picture picture =
        DrawWmf([](WmfBuilder& b) { b.SetTextAlign(kAlignBaseline).TextOut(120, 120, "HHHH"); }, font, 240, 240);
    ExpectBox(Painted(picture), c.left, c.top, c.right, c.bottom, c.name);
  }
}

TEST(MetafileText, AdvancesFromTheRecord) {
  // The second H 80 pixels after the first instead of 29.
  const Picture wmf = DrawWmf([](WmfBuilder& b) { b.ExtTextOut(20, 20, "HH", 0, {}, {80, 29}); });
  const Ink ink = Painted(wmf);
  EXPECT_EQ(ink.left, 23);
  // The second H starts at 20 + 80 = 100 and its ink ends 26 further on.
  EXPECT_EQ(ink.right, 126);
  Picture gap = wmf;
  // Everything but columns 47 to 100 is cleared, the space between the end of the first H at 46
  // and the ink of the second from 103. What is left must be empty.
  for (int y = 0; y < gap.height; ++y)
    for (int x = 0; x < gap.width; ++x)
      if (x < 47 || x > 100) gap.At(x, y) = 0;
  EXPECT_EQ(Painted(gap).count, 0) << "nothing between the two";

  // In logical units: at half scale, 160 units are 80 pixels.
  EmfBuilder b;
  FontSpec font = Arial40();
  font.height = -80;
  // Mode 8 is anisotropic, and 200 units on 100 pixels halve everything: the font height of 80
  // gives 40 pixels, position 40 gives 20, and the advance of 58 gives 29. The pixels can
  // therefore be compared with the WMF above.
  b.SetMapMode(8).SetWindowExt(200, 200).SetViewportExt(100, 100);
  b.SetBkMode(kTransparent).CreateFont(1, font).Select(1).ExtTextOut(40, 40, u"HH", 0, {0, 0, -1, -1}, {160, 58});
  EXPECT_EQ(DecodeEmf(b.Build(EmfSize(240, 120))).pixels, wmf.pixels);
}

TEST(MetafileText, CurrentPositionMovesWithTheText) {
  const Picture once = DrawWmf([](WmfBuilder& b) { b.SetTextAlign(kAlignBaseline).TextOut(20, 60, "HHHH"); });
  const Picture twice = DrawWmf([](WmfBuilder& b) {
    // With the update flag the text starts at the current position and the coordinates of the
    // record are ignored, hence the zeros. The first pair moves the position by 58 to x = 78,
    // where the third H of the whole string stands.
    b.MoveTo(20, 60).SetTextAlign(kAlignBaseline | kAlignUpdate).TextOut(0, 0, "HH").TextOut(0, 0, "HH");
  });
  EXPECT_EQ(twice.pixels, once.pixels);
  // Right-aligned, the text ends at the position and moves it back.
  const Picture back = DrawWmf([](WmfBuilder& b) {
    // 136 is 20 + 4 * 29, the right end of the same four letters. The first pair fills 78 to 136
    // and moves the position back to 78, where the second pair ends.
    b.MoveTo(136, 60).SetTextAlign(kAlignBaseline | kAlignUpdate | kAlignRight).TextOut(0, 0, "HH").TextOut(0, 0, "HH");
  });
  EXPECT_EQ(back.pixels, once.pixels);
}

TEST(MetafileText, WeightSlantAndLines) {
  auto draw = [](const FontSpec& font, const std::string& text) {
    return Painted(DrawWmf([&](WmfBuilder& b) { b.SetTextAlign(kAlignBaseline).TextOut(20, 60, text); }, font));
  };
  FontSpec bold = Arial40();
  bold.weight = 700;
  // At least a quarter more ink, so that a difference in edge pixels alone does not pass for bold.
  EXPECT_GT(draw(bold, "HH").count, draw(Arial40(), "HH").count * 5 / 4);

  FontSpec italic = Arial40();
  italic.italic = true;
  const Ink upright = draw(Arial40(), "I");
  const Ink slanted = draw(italic, "I");
  EXPECT_GT(slanted.right - slanted.left, upright.right - upright.left + 4);

  // Spaces draw nothing but their lines: four spaces of 11 pixels.
  FontSpec underline = Arial40();
  underline.underline = true;
  const Ink under = draw(underline, "    ");
  // From 20 to 20 + 4 * 11 = 64 across, and just below the baseline at 60. Drawing spaces leaves
  // the line as the only ink to measure.
  ExpectBox(under, 20, 62, 64, 65, "underline");
  FontSpec strike = Arial40();
  strike.strike_out = true;
  const Ink through = draw(strike, "    ");
  EXPECT_EQ(through.left, 20);
  EXPECT_EQ(through.right, 64);
  // Above the baseline and below the top of the capitals, about 28 pixels up; the exact height is
  // left to the font.
  EXPECT_LT(through.bottom, 60);
  EXPECT_GT(through.top, 60 - 28);
  // The control: without a line, spaces paint nothing, so the ink measured above was the lines.
  EXPECT_EQ(draw(Arial40(), "    ").count, 0);
}

TEST(MetafileText, DefaultAndStockFontsDraw) {
  EmfBuilder b;
  // No font has been created or selected at this point.
  b.SetBkMode(kTransparent).ExtTextOut(10, 10, u"Hi");
  // The high bit marks a stock object; 17 is the default GUI font.
  b.Select(0x80000000u | 17).ExtTextOut(10, 60, u"Hi");
  const Picture picture = DecodeEmf(b.Build(EmfSize(240, 120)));
  Picture top = picture;
  // Rows from 50 down are cleared in a copy, 240 pixels to the row. The copy keeps the first text
  // only, and the full picture must then have clearly more ink, which the second text supplies.
  std::fill(top.pixels.begin() + 50 * 240, top.pixels.end(), 0);
  EXPECT_GT(Painted(top).count, 20) << "the system font the device starts with";
  EXPECT_GT(Painted(picture).count, Painted(top).count + 20) << "a stock font";
}

TEST(MetafileText, HostileTextIsRefusedOrBounded) {
  struct Refusal {
    const char* name;
    const char* extension;
    std::function<Bytes()> file;
    // Compared in full, unlike a search for a part: the message must name the right record and
    // fault.
    const char* message;
  };
  const Refusal refusals[] = {
      {"WMF text longer than its record", "wmf",
       [] {
         // The record's own size is honest: 4 + 2 + 2 + 2 bytes are 5 words. Only the count of
         // 1000 characters is false, so the text check has to catch it.
         return WmfBuilder()
             .Raw(Writer().U32(5).U16(0x0521).U16(1000).U16(0x4141).bytes)
             .Build(Placeable{0, 0, 24, 24, 96});
       },
       "WMF: record 0x0521: text runs past the record"},
      {"WMF extended text longer than its record", "wmf",
       [] {
         // The words after the function are y, x, count and options, then two characters where
         // 3000 are claimed.
         return WmfBuilder().Words(0x0A32, {0, 0, 3000, 0, 0x4141}).Build(Placeable{0, 0, 24, 24, 96});
       },
       "WMF: record 0x0A32: text runs past the record"},
      {"EMF character count past the record", "emf",
       [] {
         // Two bytes to the character make 0x7FFFFFFF of them 0xFFFFFFFE bytes, which added to an
         // offset would wrap in 32 bits.
         return EmfBuilder().ExtTextOut(0, 0, u"AB", 0, {0, 0, -1, -1}, {}, true, 0x7FFFFFFF).Build();
       },
       "EMF: record 84: text runs past the record"},
      {"EMF advances past the record", "emf",
       [] {
         Bytes file = EmfBuilder().ExtTextOut(0, 0, u"AB", 0, {0, 0, -1, -1}, {5, 5}).Build();
         // The record begins after the 108-byte header and keeps the offset of its advances at
         // byte 72. The new low byte points at least 240 bytes in, past a record of two
         // characters.
         file[108 + 72] = 0xF0;  // the advances' offset, far off
         return file;
       },
       "EMF: record 84: data ends early"},
      {"characters the size of the picture, over and over", "wmf",
       [] {
         WmfBuilder b;
         FontSpec huge = Arial40();
         huge.height = -16000;
         b.CreateFont(huge).Select(0).SetTextAlign(kAlignBaseline);
         // Zero advances pile 2000 huge letters on one spot, so a short record asks for the whole
         // picture to be painted many times over. The decoder has to stop on the total work, since
         // no single letter is at fault.
         b.ExtTextOut(-3000, 5000, std::string(2000, 'H'), 0, {}, std::vector<int>(2000, 0));
         return b.Build(Placeable{0, 0, 1000, 1000, 96});
       },
       "WMF: too much drawing for the picture size"},
  };
  for (const Refusal& r : refusals) {
    try {
      DecodePicture(r.extension, r.file());
      ADD_FAILURE() << r.name << ": accepted";
    } catch (const PictureError& e) {
      EXPECT_STREQ(e.what(), r.message) << r.name;
    }
  }

  // Taller than any picture: nothing drawn.
  FontSpec towering = Arial40();
  towering.height = -30000;
  EXPECT_EQ(Painted(DrawWmf([](WmfBuilder& b) { b.TextOut(0, 0, "H"); }, towering)).count, 0);
  // Characters past the cap of one record are left out.
  auto last_of = [](std::size_t spaces) {
    // With zero advances the H lands at (20, 20) however many spaces precede it, so whether it
    // shows depends on its place in the text alone.
    const std::string text = std::string(spaces, ' ') + "H";
    return Painted(
        DrawWmf([&](WmfBuilder& b) { b.ExtTextOut(20, 20, text, 0, {}, std::vector<int>(text.size(), 0)); }));
  };
  // 4095 spaces and the H are 4096 characters, the most that are drawn; one more space makes the H
  // number 4097, and it is dropped without an error.
  EXPECT_GT(last_of(4095).count, 0);
  EXPECT_EQ(last_of(4096).count, 0);
}

// data/text-label.svg (three texts: bold, Cyrillic, turned), exported by
// LibreOffice Draw 7.4 (soffice --headless --convert-to emf, wmf) and drawn
// by rsvg-convert into text-label.png. LibreOffice's picture starts 7 pixels
// right of and below the SVG's corner. Each text colour's ink lands where the
// SVG's does, in about the same amount.
TEST(MetafileText, RealExportsDrawTheirTextWhereTheSvgDoes) {
  const std::string data = std::string(PLAYER_SOURCE_DIR) + "tests/platform/graphics/data/";
  const skin_tool::PngPixels svg = skin_tool::ReadPng(data + "text-label.png");
  Picture reference;
  reference.width = svg.width;
  reference.height = svg.height;
  // Alpha is set because `near` below skips pixels whose alpha is 0.
  for (std::uint32_t p : svg.pixels) reference.pixels.push_back(0xFF000000u | p);
  constexpr int kShift = 7;
  // The colour behind the texts, used to decide whether a blended edge pixel is more text or more
  // background.
  constexpr std::uint32_t kLabel = 0xFFE680;
  const std::uint32_t colours[] = {0xC00000, 0x0030A0, 0x008000};
  for (const char* file : {"text-label.emf", "text-label.wmf"}) {
    const std::string bytes = testing_support::ReadFile(data + file);
    ASSERT_FALSE(bytes.empty()) << file;
    const Picture picture =
        DecodePicture(file + std::string(file).rfind('.') + 1, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    for (std::uint32_t colour : colours) {
      // Nearer this text's colour than the label's or another text's.
      auto near = [&](std::uint32_t p) {
        // Squared distance over the three colour channels; alpha is shifted out of reach. Only
        // comparisons are made, so no root is needed.
        auto distance = [p](std::uint32_t c) {
          int sum = 0;
          for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((c >> shift) & 0xFF);
            sum += d * d;
          }
          return sum;
        };
        // A pixel halfway to the background is not counted: on a tie it belongs to the label.
        if ((p >> 24) == 0 || distance(colour) >= distance(kLabel)) return false;
        for (std::uint32_t other : colours) {
          // A tie with another text's colour is refused as well, so a pixel counts for one colour
          // at most.
          if (other != colour && distance(other) <= distance(colour)) return false;
        }
        return true;
      };
      const Ink want = InkOf(reference, near);
      const Ink got = InkOf(picture, near);
      const std::string what = std::string(file) + ", colour " + std::to_string(colour);
      // Guards the comparisons below: with no ink in the reference its box would still hold the
      // starting limits.
      ASSERT_GT(want.count, 80) << what;
      // The export begins 7 pixels further in, so the same ink has coordinates 7 smaller: a left
      // edge at 50 in the reference is expected at 43, give or take 2.
      EXPECT_NEAR(got.left, want.left - kShift, 2) << what;
      EXPECT_NEAR(got.top, want.top - kShift, 2) << what;
      EXPECT_NEAR(got.right, want.right - kShift, 2) << what;
      EXPECT_NEAR(got.bottom, want.bottom - kShift, 2) << what;
      // A quarter either way, as the two renderers treat glyph edges differently.
      EXPECT_NEAR(got.count, want.count, want.count / 4) << what;
    }
  }
}

}  // namespace
}  // namespace platform
