// Writes the fuzz targets' seed corpus, small files of our own made with the
// test fixtures' encoders and builders:
//   fuzz_make_corpus OUT      -> OUT/<target>/<name>   (fuzz/corpus is kept in git)
//   fuzz_make_corpus --heavy OUT
//     -> valid metafiles that draw as much as a metafile may (for the replay
//        bench: each must be drawn or refused within a second).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menu/menu_encoder.h"
#include "platform/graphics/metafile_builder.h"
#include "platform/graphics/metafile_fixtures.h"
#include "support/player/skin_fixture.h"
#include "support/raster_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace raster_fixtures;
using metafile_test::EmfBuilder;
using metafile_test::EmfHeader;
using metafile_test::FontSpec;
using metafile_test::Placeable;
using metafile_test::Pt;
using metafile_test::Rgb;
using metafile_test::WmfBuilder;

using Rows = std::vector<std::vector<std::uint32_t>>;

// Creates the folder on demand, so the callers can name any target without preparing it. Binary
// mode keeps every byte as given, and a file already there under that name is replaced.
void Write(const fs::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A small picture with some structure: stripes and a diagonal.
Rows Pattern(int width, int height, std::uint32_t colours) {
  Rows rows(height, std::vector<std::uint32_t>(width));
  // Stripes are three pixels wide and move on by one value per row; each value stays below
  // `colours`, so it can serve as a palette index. With 7 x 5 and 2 colours the top row is 1 0 0 1
  // 1 1 0, its first pixel coming from the diagonal. `colours` must not be 0.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[y][x] = (x == y) ? colours - 1 : static_cast<std::uint32_t>((x / 3 + y) % colours);
  return rows;
}

// Lays the rows end to end from the top and spreads the small pattern values over the channels of
// a packed pixel. The caller picks a `scale` whose product still fits: 8 * 0x1C3A55 is 0xE1D2A8,
// within 24 bits.
std::vector<std::uint32_t> Flat(const Rows& rows, std::uint32_t scale) {
  std::vector<std::uint32_t> out;
  for (const auto& row : rows)
    for (std::uint32_t v : row) out.push_back(v * scale);
  return out;
}

// Entry 0 is black and the others are multiples of one constant cut to 24 bits: entry 4 is
// 0xFC755C, and entry 5 wraps round to 0x3B92B3. Repeatable, so the seeds come out the same on
// each run.
std::vector<std::uint32_t> Palette(int count) {
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < count; ++i) palette.push_back(static_cast<std::uint32_t>(i * 0x3F1D57) & 0xFFFFFF);
  return palette;
}

// Nothing here ties `bits` to the width, height or depth. The callers count on that for negative
// heights, the doubled height of icons and RLE rows longer than the width. Up to 8 bits per pixel
// the palette is full, 1 << bpp entries; deeper pictures get none.
DibLayout MakeDib(int width, int height, int bpp, std::uint32_t compression, const std::vector<std::uint8_t>& bits) {
  DibLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bpp = static_cast<std::uint16_t>(bpp);
  layout.compression = compression;
  if (bpp <= 8) layout.palette = Palette(1 << bpp);
  layout.bits = bits;
  return layout;
}

void Bitmaps(const fs::path& out) {
  const fs::path bmp = out / "bmp";
  for (int bpp : {1, 4, 8, 24, 32}) {
    const std::uint32_t colours = bpp <= 8 ? (1u << bpp) : 0xFFFFFFu;
    // Indexed depths use their whole palette range. The deep ones start from the values 0 to 6,
    // which the multiplication below turns into colours: 6 * 0x246813 is 0xDA7072, still within 24
    // bits.
    const Rows rows = Pattern(7, 5, bpp <= 8 ? colours : 7);
    Rows values = rows;
    if (bpp > 8)
      for (auto& row : values)
        for (auto& v : row) v *= 0x246813;
    Write(bmp, "rgb" + std::to_string(bpp) + ".bmp", BuildBmp(MakeDib(7, 5, bpp, kBiRgb, PackRows(values, bpp))));
  }
  // A negative height in the header says the rows are stored from the top; the pattern itself is
  // built with the plain height of 4.
  Write(bmp, "top-down24.bmp", BuildBmp(MakeDib(6, -4, 24, kBiRgb, PackRows(Pattern(6, 4, 5), 24, true))));
  // The three-pixel stripes give the run-length encoder real runs, and the diagonal breaks some of
  // them: the top row here is 3 0 0 1 1 1 2 2 2.
  Write(bmp, "rle8.bmp", BuildBmp(MakeDib(9, 6, 8, kBiRle8, EncodeRle(Pattern(9, 6, 4), 8))));
  Write(bmp, "rle4.bmp", BuildBmp(MakeDib(9, 6, 4, kBiRle4, EncodeRle(Pattern(9, 6, 4), 4))));
  // Odd widths whose runs reach past the row: to its 4-byte size (RLE8) and
  // to an even count (RLE4).
  Write(bmp, "rle8-padded-rows.bmp", BuildBmp(MakeDib(9, 6, 8, kBiRle8, EncodeRle(Pattern(12, 6, 4), 8))));
  Write(bmp, "rle4-padded-rows.bmp", BuildBmp(MakeDib(9, 6, 4, kBiRle4, EncodeRle(Pattern(10, 6, 4), 4))));
  // The pattern values are raw 16-bit pixels here. Under the 5-6-5 masks the largest, 39 (binary
  // 100111), reads as green 1 and blue 7, so the values past 31 reach a second channel.
  DibLayout fields = MakeDib(5, 3, 16, kBiBitfields, PackRows(Pattern(5, 3, 40), 16));
  fields.masks = {0xF800, 0x07E0, 0x001F};
  Write(bmp, "bitfields16.bmp", BuildBmp(fields));
  DibLayout core = MakeDib(4, 4, 8, kBiRgb, PackRows(Pattern(4, 4, 16), 8));
  // A 12-byte header is the old core form. The pattern uses the indices 0 to 15 only, so 16
  // entries take the place of the 256 that MakeDib filled in.
  core.header_size = 12;
  core.palette = Palette(16);
  core.clr_used = 16;
  Write(bmp, "core8.bmp", BuildBmp(core));

  // Icons: the DIB is twice as high, the AND mask follows its bits.
  auto icon = [](int side, int bpp) {
    const Rows rows = Pattern(side, side, bpp <= 8 ? (1u << bpp) : 7);
    DibLayout layout = MakeDib(side, side * 2, bpp, kBiRgb, PackRows(rows, bpp));
    std::vector<std::uint8_t> data = BuildDib(layout);
    std::vector<std::vector<int>> mask(side, std::vector<int>(side));
    // A set bit in the AND mask makes the pixel transparent, so every fifth diagonal becomes a
    // hole, starting at the top-left corner.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) mask[y][x] = (x + y) % 5 == 0;
    const std::vector<std::uint8_t> packed = PackMask(mask);
    // The mask has to come straight after the colour bits, since the icon format has no field that
    // says where it starts.
    data.insert(data.end(), packed.begin(), packed.end());
    // The directory stores each side in one byte. The sides used here fit; 256 would turn into 0,
    // which is how the format writes that size.
    return IconImage{static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side), static_cast<std::uint16_t>(bpp),
                     data};
  };
  Write(out / "ico", "one8.ico", BuildIco({icon(16, 8)}));
  Write(out / "ico", "two.ico", BuildIco({icon(8, 4), icon(16, 32)}));
  Write(out / "ico", "cursor1.cur", BuildIco({icon(8, 1)}, 2));
  // PNG images: beside bitmaps (as the 256-pixel image of modern icons) and alone.
  auto png = [](int side, int colour_type) {
    PngLayout layout;
    layout.width = layout.height = side;
    layout.colour_type = colour_type;
    // Colour type 6 is RGBA with four samples a pixel. The other type used here, 3, has one
    // palette index a pixel.
    const int channels = colour_type == 6 ? 4 : 1;
    if (colour_type == 3) {
      layout.palette = Palette(16);
      // PNG lets the alpha list be shorter than the palette: these four cover the entries 0 to 3,
      // and the remaining twelve are opaque.
      layout.palette_alpha = {0x00, 0x40, 0x80, 0xC0};
    }
    for (const auto& row : Pattern(side, side, 16)) {
      layout.rows.emplace_back();
      // A palette image takes the pattern value as its index. For RGBA each channel gets its own
      // multiple, alpha included: the value 15 becomes 225, 194, 163, 132, and 0 becomes a fully
      // transparent pixel.
      for (std::uint32_t v : row)
        for (int c = 0; c < channels; ++c)
          layout.rows.back().push_back(static_cast<std::uint16_t>(colour_type == 3 ? v : v * (c + 1) * 15 % 256));
    }
    return IconImage{static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side), 0, EncodePng(layout)};
  };
  Write(out / "ico", "bitmaps-and-png.ico", BuildIco({icon(8, 4), icon(16, 32), png(24, 6)}));
  Write(out / "ico", "png-only.ico", BuildIco({png(12, 3), png(16, 6)}));
}

void Gifs(const fs::path& out) {
  GifLayout layout;
  layout.screen_width = layout.width = 10;
  layout.screen_height = layout.height = 7;
  layout.global_colours = Palette(8);
  for (const auto& row : Pattern(10, 7, 8)) layout.indices.insert(layout.indices.end(), row.begin(), row.end());
  Write(out / "gif", "plain.gif", EncodeGif(layout));
  // Copied from `layout`, so the changes stay out of the plain file and out of the variants made
  // from `layout` further down.
  GifLayout interlaced = layout;
  interlaced.interlaced = true;
  interlaced.transparent = 2;
  Write(out / "gif", "interlaced-transparent.gif", EncodeGif(interlaced));
  GifLayout local = layout;
  // Only the frame's own 16 colours remain. The 10 x 7 frame at (3, 1) on a 14 x 9 screen leaves
  // bare screen on all four sides, one column on the right and one row at the bottom.
  local.global_colours.clear();
  local.local_colours = Palette(16);
  local.screen_width = 14;
  local.left = 3;
  local.top = 1;
  local.screen_height = 9;
  local.extra_frames = 1;
  Write(out / "gif", "local-offset-frames.gif", EncodeGif(local));
  // The pixels are coded by hand here so that the end code can be left out. The code size 3 must
  // match the 8 colours and be the same in both calls.
  Write(out / "gif", "no-end-code.gif", BuildGif(layout, 3, EncodeLzw(layout.indices, 3, {.end_code = false})));
  // Enough pixels of many colours to fill the code table, then no clear code.
  GifLayout full;
  // Of the 4096 possible codes, 256 stand for colours and two for clear and end, which leaves 3838
  // to fill. The 5120 scattered pixels seldom repeat a sequence, so nearly each one uses up a new
  // code.
  full.screen_width = full.width = 80;
  full.screen_height = full.height = 64;
  full.global_colours = Palette(256);
  std::uint32_t seed = 5;
  for (int i = 0; i < 80 * 64; ++i) {
    // A fixed start makes the file the same on every run, and unsigned arithmetic wraps without
    // harm. Bits 16 to 23 are taken because the low bits of such a generator repeat after a short
    // cycle. The first index is 223.
    seed = seed * 1103515245 + 12345;
    full.indices.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  Write(out / "gif", "full-code-table.gif", BuildGif(full, 8, EncodeLzw(full.indices, 8, {.clear_when_full = false})));
}

void Jpegs(const fs::path& out) {
  // A height of 17 is one row more than two 8 x 8 blocks, so the last row of blocks is mostly
  // padding that a decoder has to cut off.
  const std::vector<std::uint32_t> colour = Flat(Pattern(24, 17, 9), 0x1C3A55);
  Write(out / "jpeg", "baseline.jpg", EncodeJpeg(24, 17, colour));
  Write(out / "jpeg", "progressive.jpg", EncodeJpeg(24, 17, colour, 3, 80, true));
  Write(out / "jpeg", "grey.jpg", EncodeJpeg(16, 9, Flat(Pattern(16, 9, 9), 0x1D), 1));
  // The scale fills all four bytes of a pixel, one for each ink; the largest value, 8, gives
  // 0xD961EA70 and does not overflow.
  Write(out / "jpeg", "cmyk.jpg", EncodeJpeg(8, 8, Flat(Pattern(8, 8, 9), 0x1B2C3D4E), 4));
}

// Two by two pixels in four different colours, so a flipped or shifted copy shows. It serves both
// as a brush pattern and as a picture to stretch.
std::vector<std::uint8_t> SmallDib() { return metafile_test::Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}); }

void Metafiles(const fs::path& out) {
  // At 1440 units to the inch the box is 1 inch by 2/3 inch, which is 96 x 64 at 96 dots per inch.
  const Placeable box{0, 0, 1440, 960, 1440};  // 96 x 64 pixels
  // WMF objects have no number of their own: each takes the lowest free slot when created. The pen
  // is therefore 0 and the brush 1, and swapping the two creations would swap what the Select
  // calls pick.
  Write(out / "wmf", "shapes.wmf",
        WmfBuilder()
            .SetMapMode(8)
            .SetWindowExt(1440, 960)
            .CreatePen(0, 3, Rgb(200, 0, 0))
            .Select(0)
            .CreateBrush(0, Rgb(0, 120, 0))
            .Select(1)
            .Rectangle(100, 100, 700, 500)
            .Ellipse(600, 300, 1300, 900)
            .RoundRect(50, 500, 500, 900, 80, 60)
            .Polygon({{10, 10}, {400, 80}, {200, 400}})
            .Polyline({{0, 900}, {700, 20}, {1400, 900}})
            .MoveTo(5, 5)
            .LineTo(1400, 950)
            .Build(box));
  // There is no placeable header, so the window extent is what gives the picture a size. The
  // origin of -10 makes the window cover x from -10 to 30 and y from -10 to 20. The clipping lasts
  // only until RestoreDc(-1), which goes back to the latest saved state.
  Write(out / "wmf", "window-ext.wmf",
        WmfBuilder()
            .SetWindowOrg(-10, -10)
            .SetWindowExt(40, 30)
            .CreateBrush(2, Rgb(0, 0, 200), 3)
            .Select(0)
            .SetBkMode(2)
            .PolyPolygon({{{0, 0}, {20, 0}, {20, 20}}, {{5, 5}, {30, 5}, {30, 25}, {5, 25}}})
            .SaveDc()
            .IntersectClipRect(0, 0, 15, 15)
            .Ellipse(-5, -5, 25, 25)
            .RestoreDc(-1)
            .Build(std::nullopt));
  Write(out / "wmf", "bitmaps.wmf",
        WmfBuilder()
            .CreateDibPatternBrush(SmallDib())
            .Select(0)
            .Rectangle(0, 0, 50, 40)
            .StretchDib({10, 10}, {30, 20}, {0, 0}, {2, 2}, SmallDib())
            .DibBitBlt({40, 5}, {2, 2}, {0, 0}, SmallDib())
            .Build(Placeable{0, 0, 64, 48, 96}));

  EmfHeader header;
  // Bounds name the last pixel, hence 63 for 64 pixels. The frame is in hundredths of a
  // millimetre: 64 / 96 * 2540 is 1693. The two must agree on the size.
  header.bounds[2] = header.bounds[3] = 63;
  header.frame[2] = header.frame[3] = 1693;  // 64 pixels
  // EMF records carry their object numbers, unlike WMF, and numbering starts at 1 because 0 is the
  // metafile itself.
  Write(out / "emf", "shapes.emf",
        EmfBuilder()
            .CreatePen(1, 0, 2, Rgb(0, 0, 0))
            .Select(1)
            .CreateBrush(2, 0, Rgb(250, 200, 0))
            .Select(2)
            .Rectangle(2, 2, 40, 30)
            .Ellipse(20, 20, 60, 50)
            .RoundRect(5, 35, 30, 60, 8, 8)
            .Polygon16({{0, 0}, {30, 10}, {10, 30}})
            .PolyBezier16({{0, 63}, {20, 0}, {40, 63}, {63, 0}})
            .MoveTo(0, 0)
            .LineTo(63, 63)
            .Build(header));
  // The window of 100 units lands on a viewport of 64, so coordinates shrink by 0.64: the clipping
  // edge at 50 falls on pixel 32.
  Write(out / "emf", "bitmaps.emf",
        EmfBuilder()
            .SetMapMode(8)
            .SetWindowExt(100, 100)
            .SetViewportExt(64, 64)
            .CreateDibPatternBrush(3, SmallDib())
            .Select(3)
            .PolyPolygon({{{0, 0}, {90, 0}, {90, 90}}, {{10, 50}, {60, 50}, {60, 95}}})
            .StretchDiBits({10, 10}, {50, 40}, {0, 0}, {2, 2}, SmallDib())
            .SaveDc()
            .IntersectClipRect(0, 0, 50, 50)
            .Ellipse(0, 0, 99, 99)
            .RestoreDc(-1)
            .Build(header));
  Write(out / "emf", "paths.emf", metafile_test::PathSceneEmf());
}

// Text in both formats: fonts, colours, alignment, advances, rectangles.
void Texts(const fs::path& out) {
  FontSpec bold;
  // A negative height measures the characters themselves; a positive one, as in the next font,
  // measures the whole line cell.
  bold.height = -14;
  bold.weight = 700;
  bold.underline = true;
  FontSpec russian;
  russian.face = "Times New Roman";
  russian.height = 12;
  // The charset decides how the bytes above 0x7F in the text below are read. The escapement is in
  // tenths of a degree, so 300 tilts the line by 30 degrees.
  russian.charset = 204;
  russian.escapement = 300;
  // With the update alignment, TextOut ignores its own coordinates and writes at the current
  // position, then moves it on. That is why MoveTo comes first and the "!" follows the word.
  // ExtTextOut gets one advance for each of its two characters.
  Write(out / "wmf", "text.wmf",
        WmfBuilder()
            .CreateFont(bold)
            .Select(0)
            .SetTextColor(Rgb(200, 0, 0))
            .SetBkColor(Rgb(0, 0, 90))
            .SetTextAlign(metafile_test::kAlignCentre | metafile_test::kAlignBaseline)
            .TextOut(48, 20, "Play")
            .CreateFont(russian)
            .Select(1)
            .SetBkMode(1)
            .SetTextAlign(metafile_test::kAlignUpdate)
            .MoveTo(4, 60)
            .TextOut(0, 0, "\xCF\xF3\xF1\xEA")
            .TextOut(0, 0, "!")
            .ExtTextOut(10, 30, "ab", metafile_test::kTextOpaque | metafile_test::kTextClipped, {8, 28, 40, 44}, {9, 9})
            .Build(Placeable{0, 0, 96, 64, 96}));
  FontSpec italic;
  italic.face = "Courier New";
  italic.height = -12;
  italic.italic = true;
  italic.strike_out = true;
  EmfHeader header;
  header.bounds[2] = header.bounds[3] = 63;
  header.frame[2] = header.frame[3] = 1693;  // 64 pixels
  // Six advances match the six UTF-16 units of the string. The high bit in the second Select asks
  // for a stock object instead of one created in this file, and the last text goes without
  // advances.
  Write(out / "emf", "text.emf",
        EmfBuilder()
            .CreateFont(1, italic)
            .Select(1)
            .SetTextColor(Rgb(0, 90, 0))
            .SetTextAlign(metafile_test::kAlignRight)
            .ExtTextOut(60, 4, u"Stop \u0416", metafile_test::kTextOpaque, {0, 0, 64, 20}, {7, 7, 7, 7, 7, 7})
            .SetBkMode(1)
            .Select(0x80000000u | 17)
            .ExtTextOut(2, 30, u"ok", 0, {0, 0, -1, -1}, {}, false)
            .Build(header));
}

void Menus(const fs::path& out) {
  const std::string small = "[Menu]\r\nItem=Play\r\nItem=Stop\r\n";
  const std::string text = menu::MakeCodedFile(small);
  Write(out / "coded_menu", "small.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
  std::string ended = menu::MakeCodedFile("[A]\r\nB=1\r\n");
  // Added after the coding, so the Ctrl-Z and what follows it stand as plain bytes behind the
  // coded text.
  ended +=
      "\x1A"
      "trailing";
  Write(out / "coded_menu", "ctrl-z.txt", std::vector<std::uint8_t>(ended.begin(), ended.end()));

  // The parser's seeds: a small tree with a submenu, and one in the bracket form.
  const std::string tree =
      "pict1=;pict2=;pict3=;music=;left=0;top=0;\r\n"
      "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=;left=40;top=76;\r\n"
      "  [pict1=d.bmp;pict2=;pict3=;music=media\\one.wav;left=40;top=76;]]\r\n"
      "[pict1=e.gif;pict2=;pict3=;music=two.mp3;left=-5;top=$10;]";
  Write(out / "menu_tree", "small.txt", std::vector<std::uint8_t>(tree.begin(), tree.end()));
  // One more pair of brackets goes round the whole tree, its leading settings line included.
  const std::string bracketed = "[" + tree + "]";
  Write(out / "menu_tree", "bracketed.txt", std::vector<std::uint8_t>(bracketed.begin(), bracketed.end()));
  // The same trees for the author tools' check, which reads them along the grammar too.
  Write(out / "menu_check", "small.txt", std::vector<std::uint8_t>(tree.begin(), tree.end()));
  Write(out / "menu_check", "bracketed.txt", std::vector<std::uint8_t>(bracketed.begin(), bracketed.end()));
}

// The skin file's seed: the test skin's 69 lines.
void Skins(const fs::path& out) {
  const std::string text = testing_support::JoinLines(testing_support::DefaultSkinLines(), "\r\n");
  Write(out / "skin_file", "test-skin.ini", std::vector<std::uint8_t>(text.begin(), text.end()));
}

// MP3 heads: constant-bitrate frames after an ID3v2 tag, frames whose first
// carries a Xing header with a frame count and a LAME header, and frames of
// changing bitrate to walk.
void Mp3Heads(const fs::path& out) {
  // An unpadded frame of this kind is 144 * 128000 / 44100 = 417 bytes, header included. That is
  // the step used below; another length would put the next header where a reader does not look for
  // it.
  const std::uint8_t header[] = {0xFF, 0xFB, 0x90, 0x00};  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
  // Appends six frames to its own copy of `bytes`, so `tag` can be used again for the last file.
  // The resize fills the frame bodies with zeros.
  auto frames = [&](std::vector<std::uint8_t> bytes) {
    for (int i = 0; i < 6; ++i) {
      const std::size_t at = bytes.size();
      bytes.resize(at + 417);
      std::copy(std::begin(header), std::end(header), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return bytes;
  };
  // Tag sizes hold seven bits to a byte, so the last two bytes, 1 and 0, mean 1 * 128 + 0.
  std::vector<std::uint8_t> tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0};  // 128 bytes of tag body
  tag.resize(10 + 128);
  Write(out / "mp3_head", "cbr-after-id3v2.mp3", frames(tag));
  std::vector<std::uint8_t> xing = frames({});
  // The explicit length of 12 is needed because the text holds zero bytes. After the name come the
  // flags, 0x0F for all four optional fields, and the frame count 0x3E8, which is 1000.
  const std::string fields("Xing\0\0\0\x0F\0\0\x03\xE8", 12);
  // In an MPEG-1 stereo frame the Xing header comes after the 4 header bytes and 32 bytes of side
  // information, hence 36.
  std::copy(fields.begin(), fields.end(), xing.begin() + 36);
  const std::string lame = "LAME3.100";
  // 120 is the length of a Xing header with all its fields: name, flags, frame count and byte
  // count at 4 bytes each, a 100-byte seek table and 4 bytes of quality.
  std::copy(lame.begin(), lame.end(), xing.begin() + 36 + 120);
  // Delay and padding share three bytes, 12 bits each: 24 03 E8 splits into 0x240 and 0x3E8.
  xing[36 + 120 + 21] = 0x24;  // delay 576, padding 1000
  xing[36 + 120 + 22] = 0x03;
  xing[36 + 120 + 23] = 0xE8;
  Write(out / "mp3_head", "xing-lame.mp3", xing);
  // Average bitrate without a header: 128 and 160 kbit/s frames, junk
  // between them, a last frame cut short and an ID3v1 tag.
  const std::uint8_t header160[] = {0xFF, 0xFB, 0xA0, 0x00};
  std::vector<std::uint8_t> abr = frames(tag);
  for (int i = 0; i < 6; ++i) {
    const std::size_t at = abr.size();
    // At 160 kbit/s a frame is 144 * 160000 / 44100 = 522 bytes. The fourth one gets 37 zero bytes
    // before it, and since the header is placed by counting back from the end, the junk stays in
    // front of the frame.
    abr.resize(at + (i == 3 ? 37 : 0) + 522);
    std::copy(std::begin(header160), std::end(header160), abr.end() - 522);
  }
  // Leaves 322 of the last frame's 522 bytes. This has to be done before the ID3v1 tag is added,
  // or the cut would fall on the tag.
  abr.resize(abr.size() - 200);
  const std::string id3v1 = "TAG";
  abr.insert(abr.end(), id3v1.begin(), id3v1.end());
  // Brings the tag to its fixed 128 bytes, 3 of name and 125 of zeros.
  abr.resize(abr.size() + 125);
  Write(out / "mp3_head", "abr-junk-id3v1.mp3", abr);
}

// As much drawing as a metafile on the largest canvas can ask for.
void Heavy(const fs::path& out) {
  const Placeable largest{0, 0, 4096, 4096, 96};
  WmfBuilder rectangles;
  rectangles.CreateDibPatternBrush(SmallDib()).Select(0);
  // Each rectangle covers nearly the whole canvas of 16.8 million pixels, so 300 of them ask for
  // about 5 billion patterned pixels. The small shifts keep neighbours in the sequence from being
  // identical.
  for (int i = 0; i < 300; ++i) rectangles.Rectangle(i % 7, i % 5, 4096 - i % 3, 4096);
  Write(out / "wmf", "heavy-pattern-rectangles.wmf", rectangles.Build(largest));
  WmfBuilder ellipses;
  ellipses.CreateBrush(0, Rgb(10, 200, 30)).Select(0).CreatePen(0, 40, Rgb(1, 2, 3)).Select(1);
  // Each ellipse is a little larger than the last and reaches further past the canvas, so clipping
  // is at work as well as filling and the wide pen.
  for (int i = 0; i < 40; ++i) ellipses.Ellipse(-i, -i, 4096 + i, 4096 + i);
  Write(out / "wmf", "heavy-ellipses.wmf", ellipses.Build(largest));

  EmfHeader header;
  header.bounds[2] = header.bounds[3] = 4095;
  // The same sum as for the small files: 4096 / 96 * 2540 is 108373 hundredths of a millimetre.
  header.frame[2] = header.frame[3] = 108373;  // 4096 pixels
  EmfBuilder emf;
  emf.CreateDibPatternBrush(1, SmallDib()).Select(1);
  for (int i = 0; i < 300; ++i) emf.Rectangle(i % 7, i % 5, 4096 - i % 3, 4096);
  Write(out / "emf", "heavy-pattern-rectangles.emf", emf.Build(header));

  // Every line of the largest picture full of glyphs, over and over.
  FontSpec small;
  small.height = -12;
  std::string line;
  // Runs through the 58 characters from 'A' to 'z', the punctuation between the two alphabets
  // included.
  for (int i = 0; i < 512; ++i) line += static_cast<char>('A' + i % 58);
  WmfBuilder text;
  text.SetBkMode(1).CreateFont(small).Select(0);
  for (int i = 0; i < 80; ++i) text.TextOut(0, i * 48, line);
  Write(out / "wmf", "heavy-text.wmf", text.Build(largest));
  // Glyphs as large as the picture, piled up.
  FontSpec huge;
  huge.height = -16000;
  EmfBuilder big;
  big.CreateFont(1, huge).Select(1).SetTextAlign(metafile_test::kAlignBaseline);
  // The 2000 advances are all 0, one for each character, so the glyphs land on the same spot
  // instead of running off the picture.
  big.ExtTextOut(-3000, 8000, std::u16string(2000, u'W'), 0, {0, 0, -1, -1}, std::vector<int>(2000, 0));
  Write(out / "emf", "heavy-large-glyphs.emf", big.Build(header));
  // Wide dashed lines with round ends and corners along a long path, the
  // path filled and then made the clipping, again and again.
  EmfBuilder paths;
  paths.CreateBrush(1, 0, Rgb(20, 90, 200)).Select(1);
  paths.ExtCreatePen(2, 0x10000 | 7, 24, Rgb(200, 30, 30), {3, 1}).Select(2);
  std::vector<metafile_test::Pt> zigzag;
  // 201 points, 20 apart from x = 0 to 4000, swing between y = 48 and 4048, so each stroke crosses
  // almost the full height.
  for (int i = 0; i <= 200; ++i) zigzag.push_back({i * 20, (i % 2) * 4000 + 48});
  for (int i = 0; i < 12; ++i) {
    paths.BeginPath().MoveTo(0, 0).PolylineTo(zigzag).CloseFigure().Ellipse(i, i, 4096 - i, 4096 - i).EndPath();
    // Painting uses up the current path, so the clipping below needs a path of its own.
    paths.StrokeAndFillPath();
    // Each rectangle lies inside the one before, so the clipping never becomes empty: the twelfth
    // still spans 4008 x 4008.
    paths.BeginPath().Rectangle(i * 8, 0, 4096, 4096 - i * 8).EndPath().SelectClipPath(1);
  }
  Write(out / "emf", "heavy-paths.emf", paths.Build(header));
}

}  // namespace

int main(int argc, char** argv) {
  // The heavy files are written alone, without the seeds, so they stay out of a corpus folder
  // unless OUT names one.
  if (argc == 3 && std::string(argv[1]) == "--heavy") {
    Heavy(argv[2]);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_corpus [--heavy] OUT\n");
    return 2;
  }
  const fs::path out = argv[1];
  // The order of these calls does not matter. Metafiles and Texts both write into the wmf and emf
  // folders, so their file names have to stay different.
  Bitmaps(out);
  Gifs(out);
  Jpegs(out);
  Metafiles(out);
  Texts(out);
  Skins(out);
  Menus(out);
  Mp3Heads(out);
  return 0;
}
