// Damage found before the work a file's header claims: small files that say
// they hold a huge picture are refused before the picture is made, and the
// largest pictures that are whole still load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metafile_builder.h"
#include "platform/errors.h"
#include "platform/graphics/metafile/emf_decoder.h"
#include "platform/graphics/metafile/wmf_decoder.h"
#include "platform/graphics/raster/gif_decoder.h"
#include "platform/graphics/raster/jpeg_decoder.h"
#include "support/raster_fixtures.h"

namespace platform {
namespace {

using namespace raster_fixtures;
using metafile_test::Bytes;
using metafile_test::EmfBuilder;
using metafile_test::EmfHeader;
using metafile_test::Placeable;
using metafile_test::WmfBuilder;

using Decoder = Picture (*)(std::span<const std::uint8_t>);

// Folds both results into one string, so a table can list sizes and error texts side by side. An
// exception other than PictureError is not caught here and fails the running test.
std::string Outcome(Decoder decode, const std::vector<std::uint8_t>& data) {
  try {
    const Picture picture = decode(data);
    return "decoded " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
  } catch (const PictureError& e) {
    return e.what();
  }
}

// Gives the index of the first adjacent pair a, b, and 0 when there is none. A match at index 0
// looks the same as no match, which does no harm here because a JPEG begins with FF D8, not with a
// marker searched for. Writing i + 1 < size rather than i < size - 1 keeps empty data from
// wrapping the unsigned bound.
std::size_t Find(const std::vector<std::uint8_t>& data, std::uint8_t a, std::uint8_t b) {
  for (std::size_t i = 0; i + 1 < data.size(); ++i)
    if (data[i] == a && data[i + 1] == b) return i;
  return 0;
}

// The JPEG's frame header (SOF0 or SOF2) claiming another size.
std::vector<std::uint8_t> JpegClaiming(std::vector<std::uint8_t> jpeg, int width, int height) {
  std::size_t sof = Find(jpeg, 0xFF, 0xC0);
  if (sof == 0) sof = Find(jpeg, 0xFF, 0xC2);
  // After the two marker bytes come a two-byte length and one byte of precision, so height starts
  // at sof + 5 and width at sof + 7, both high byte first: 4000 is 0x0FA0, stored as 0F A0. The
  // bytes are overwritten in place, so the file keeps its length.
  jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[sof + 6] = static_cast<std::uint8_t>(height);
  jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[sof + 8] = static_cast<std::uint8_t>(width);
  return jpeg;
}

std::vector<std::uint32_t> Noise(int count) {
  std::vector<std::uint32_t> pixels;
  std::uint32_t seed = 99;
  for (int i = 0; i < count; ++i) {
    // The product wraps modulo 2^32, which unsigned arithmetic allows, and the fixed seed gives
    // the same pixels on each run. The colour comes from bits 8 to 31, as the lowest bits of such
    // a generator repeat after short periods.
    seed = seed * 1103515245 + 12345;
    pixels.push_back(seed >> 8 & 0xFFFFFF);
  }
  return pixels;
}

// An 8 x 8 GIF whose image descriptor claims `width` x `height` (and a
// screen as large).
std::vector<std::uint8_t> GifClaiming(int width, int height) {
  GifLayout layout;
  layout.screen_width = layout.width = 8;
  layout.screen_height = layout.height = 8;
  layout.global_colours = {0x000000, 0xFFFFFF};
  layout.indices.assign(64, 1);
  std::vector<std::uint8_t> gif = EncodeGif(layout);
  // 6 bytes of signature and 7 of screen descriptor, then two colours of 3 bytes, put the image
  // separator at 19. Another number of global colours would move it.
  const std::size_t descriptor = 13 + 3 * 2;
  EXPECT_EQ(gif[descriptor], 0x2C);
  // The screen's size is at 6; the image's follows the separator and two-byte left and top, hence
  // descriptor + 5. GIF stores the low byte first: 4000 goes in as A0 0F.
  for (std::size_t at : {std::size_t{6}, descriptor + 5}) {
    gif[at] = static_cast<std::uint8_t>(width);
    gif[at + 1] = static_cast<std::uint8_t>(width >> 8);
    gif[at + 2] = static_cast<std::uint8_t>(height);
    gif[at + 3] = static_cast<std::uint8_t>(height >> 8);
  }
  return gif;
}

// A record whose size runs past the end of the file.
Bytes WmfRecordPastTheEnd() { return {0x00, 0x10, 0x00, 0x00, 0x1B, 0x04}; }
Bytes EmfRecordPastTheEnd() { return {43, 0, 0, 0, 0x00, 0x10, 0x00, 0x00}; }

EmfHeader EmfOfSide(int pixels) {
  EmfHeader header;
  header.bounds[2] = header.bounds[3] = pixels - 1;
  // Bounds include their last pixel, hence pixels - 1 above, while the frame is in hundredths of a
  // millimetre, 2540 to the inch. At 96 pixels per inch a side of 4000 gives 105833 after the
  // fraction is dropped.
  header.frame[2] = header.frame[3] = static_cast<int>(pixels * 2540.0 / 96);
  return header;
}

TEST(BoundedWork, ClaimsTheDataCannotHoldAreRefusedFirst) {
  const std::vector<std::uint8_t> small_jpeg = EncodeJpeg(16, 16, Noise(256));
  // Noise compresses badly, so the scan is long enough for an offset of 200 bytes past its FF DA
  // marker to fall among the coded data.
  std::vector<std::uint8_t> scan_cut = EncodeJpeg(64, 64, Noise(64 * 64));
  // An end-of-image mark in the middle of the entropy-coded data.
  const std::size_t middle = Find(scan_cut, 0xFF, 0xDA) + 200;
  scan_cut[middle] = 0xFF;
  scan_cut[middle + 1] = 0xD9;
  const std::string jpeg_size = std::to_string(small_jpeg.size());

  struct Case {
    const char* what;
    Decoder decode;
    std::vector<std::uint8_t> data;
    // A piece of the expected text, not the whole: the progressive case leaves out its byte count.
    std::string outcome;
  };
  const Case cases[] = {
      {"JPEG frame far larger than its data", DecodeJpeg, JpegClaiming(small_jpeg, 4000, 3000),
       "JPEG: " + jpeg_size + " bytes are too few for a 4000 x 3000 picture"},
      {"progressive JPEG frame far larger than its data", DecodeJpeg,
       JpegClaiming(EncodeJpeg(16, 16, Noise(256), 3, 90, true), 8000, 8000), "bytes are too few for a 8000 x 8000"},
      {"JPEG frame past the picture limits", DecodeJpeg, JpegClaiming(small_jpeg, 65000, 65000),
       "Picture size 65000 x 65000 is too large"},
      {"JPEG scan cut short by a marker", DecodeJpeg, scan_cut, "JPEG: scan data ends early"},
      {"GIF image far larger than its data", DecodeGif, GifClaiming(4000, 4000),
       "GIF: image data is too short for a 4000 x 4000 image"},
      {"WMF damaged after a large allowed canvas", DecodeWmf,
       WmfBuilder().Raw(WmfRecordPastTheEnd()).Build(Placeable{0, 0, 4000, 4000, 96}, 8, false),
       "WMF: record size runs past the end of the file"},
      {"WMF canvas over the metafile limit", DecodeWmf, WmfBuilder().Build(Placeable{0, 0, 4200, 4000, 96}),
       "WMF: picture size 4200 x 4000 is too large for a metafile"},
      {"WMF canvas past the picture limits", DecodeWmf, WmfBuilder().Build(Placeable{0, 0, 20000, 10, 96}),
       "WMF: Picture size 20000 x 10 is too large"},
      {"EMF damaged after a large allowed canvas", DecodeEmf,
       EmfBuilder().Raw(EmfRecordPastTheEnd()).Build(EmfOfSide(4000), false),
       "EMF: record size runs past the end of the file"},
      {"EMF canvas over the metafile limit", DecodeEmf, EmfBuilder().Build(EmfOfSide(4200)),
       "EMF: picture size 4200 x 4200 is too large for a metafile"},
  };
  for (const Case& c : cases) {
    const std::string outcome = Outcome(c.decode, c.data);
    EXPECT_NE(outcome.find(c.outcome), std::string::npos) << c.what << ": " << outcome;
  }
}

TEST(BoundedWork, LargestWholePicturesStillLoad) {
  // A 6000 x 4000 photograph-sized progressive JPEG (libjpeg keeps all its
  // coefficients) with flat content: the fewest bytes a whole picture of
  // that size takes.
  const std::vector<std::uint32_t> flat(6000u * 4000u, 0x406080);
  // Guards the other side of the size check: a demand for more bytes per pixel than flat content
  // needs would refuse this whole picture.
  EXPECT_EQ(Outcome(DecodeJpeg, EncodeJpeg(6000, 4000, flat, 3, 90, true)), "decoded 6000 x 4000");
  // The largest metafile canvas, drawn over once.
  EXPECT_EQ(Outcome(DecodeWmf, WmfBuilder().Rectangle(0, 0, 4096, 4096).Build(Placeable{0, 0, 4096, 4096, 96})),
            "decoded 4096 x 4096");
  EXPECT_EQ(Outcome(DecodeEmf, EmfBuilder().Rectangle(0, 0, 4096, 4096).Build(EmfOfSide(4096))), "decoded 4096 x 4096");
}

}  // namespace
}  // namespace platform
