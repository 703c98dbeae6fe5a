#include "platform/graphics/raster/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/raster_fixtures.h"

namespace platform {
namespace {

using namespace raster_fixtures;

constexpr int kSide = 32;

// Four 16 x 16 quadrants (whole JPEG blocks, so the colours stay clean away
// from the edges between them).
std::vector<std::uint32_t> Quadrants(const std::uint32_t (&colours)[4]) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) pixels.push_back(colours[(y / 16) * 2 + x / 16]);
  }
  return pixels;
}

// JPEG is lossy: each channel within `tolerance` at points inside the quadrants.
void ExpectQuadrants(const Picture& picture, const std::uint32_t (&colours)[4], int tolerance, const char* what) {
  ASSERT_EQ(picture.width, kSide) << what;
  ASSERT_EQ(picture.height, kSide) << what;
  EXPECT_FALSE(picture.has_mask) << what;
  for (std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel >> 24, 0xFFu) << what << ": not opaque";
  const int points[] = {3, 8, 12};
  for (int q = 0; q < 4; ++q) {
    for (int dy : points) {
      for (int dx : points) {
        const int x = (q % 2) * 16 + dx;
        const int y = (q / 2) * 16 + dy;
        Picture one = AllocatePicture(1, 1);
        one.pixels[0] = picture.At(x, y);
        Picture expected = AllocatePicture(1, 1, kOpaque | colours[q]);
        EXPECT_EQ(Difference(one, expected, tolerance), "") << what << " at " << x << ", " << y;
      }
    }
  }
}

std::string Error(const std::vector<std::uint8_t>& data) {
  try {
    DecodeJpeg(data);
    return "decoded";
  } catch (const PictureError& e) {
    return e.what();
  }
}

const std::uint32_t kColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

TEST(DecodeJpeg, ColourPictureDecodesToRoughlyTheRightColours) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(kSide, kSide, Quadrants(kColours));
  ExpectQuadrants(DecodeJpeg(jpeg), kColours, 16, "baseline");
  const std::vector<std::uint8_t> progressive = EncodeJpeg(kSide, kSide, Quadrants(kColours), 3, 95, true);
  ExpectQuadrants(DecodeJpeg(progressive), kColours, 16, "progressive");
}

TEST(DecodeJpeg, OddSizeKeepsItsSize) {
  const std::vector<std::uint32_t> pixels(13 * 7, 0x336699);
  const Picture picture = DecodeJpeg(EncodeJpeg(13, 7, pixels));
  ASSERT_EQ(picture.width, 13);
  ASSERT_EQ(picture.height, 7);
  Picture expected = AllocatePicture(13, 7, 0xFF336699);
  EXPECT_EQ(Difference(picture, expected, 6), "");
}

TEST(DecodeJpeg, GrayscaleBecomesGreyRgb) {
  const std::uint32_t greys[4] = {0x000000, 0x404040, 0xC0C0C0, 0xFFFFFF};
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(kSide, kSide, Quadrants(greys), 1);
  const Picture picture = DecodeJpeg(jpeg);
  ExpectQuadrants(picture, greys, 4, "grayscale");
  for (std::uint32_t pixel : picture.pixels) {
    const std::uint32_t v = pixel & 0xFF;
    ASSERT_EQ(pixel, kOpaque | (v << 16) | (v << 8) | v);
  }
}

TEST(DecodeJpeg, AdobeCmykIsConvertedToRgb) {
  // Stored the way Photoshop stores it: inverted, 255 meaning no ink. Red is
  // magenta and yellow ink; white no ink; grey half black.
  const std::uint32_t inverted_cmyk[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
  const std::uint32_t grey_cmyk[4] = {0xFFFFFF80, 0xFFFFFF80, 0xFFFFFF80, 0xFFFFFF80};
  ExpectQuadrants(DecodeJpeg(EncodeJpeg(kSide, kSide, Quadrants(inverted_cmyk), 4)),
                  {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 16, "CMYK");
  ExpectQuadrants(DecodeJpeg(EncodeJpeg(kSide, kSide, Quadrants(grey_cmyk), 4)),
                  {0x808080, 0x808080, 0x808080, 0x808080}, 6, "CMYK grey");
}

TEST(DecodeJpeg, DamagedDataRaisesInvalidGraphic) {
  // A busy picture, so that the entropy-coded data is long.
  std::vector<std::uint32_t> noise;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 64 * 64; ++i) {
    seed = seed * 1103515245 + 12345;
    noise.push_back(seed >> 8 & 0xFFFFFF);
  }
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(64, 64, noise);
  ASSERT_GT(jpeg.size(), 2000u);
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + size); };

  EXPECT_EQ(Error({}), "JPEG: the file is empty");
  EXPECT_EQ(Error(cut(1)), "JPEG: data ends early");
  EXPECT_EQ(Error(cut(2)), "JPEG: data ends early");
  EXPECT_EQ(Error(cut(100)), "JPEG: data ends early");              // inside the tables
  EXPECT_EQ(Error(cut(jpeg.size() / 2)), "JPEG: data ends early");  // inside the picture data
  EXPECT_EQ(Error(cut(jpeg.size() - 40)), "JPEG: data ends early");
  EXPECT_EQ(Error({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}), "JPEG: Not a JPEG file: starts with 0x47 0x49");
  EXPECT_EQ(Error({0xFF, 0xD8, 0xFF, 0xD9}), "JPEG: JPEG datastream contains no image");

  std::vector<std::uint8_t> garbage(500);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
  EXPECT_NE(Error(garbage), "decoded");

  // Only the end-of-image mark missing: the picture is whole.
  ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  EXPECT_EQ(Error(cut(jpeg.size() - 2)), "decoded");
}

TEST(DecodeJpeg, HugeSizeIsRefusedBeforeDecoding) {
  std::vector<std::uint8_t> jpeg = EncodeJpeg(16, 16, std::vector<std::uint32_t>(256, 0x808080));
  // SOF0: FF C0, length (2), precision (1), height (2, big-endian), width (2).
  std::size_t sof = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  }
  ASSERT_NE(sof, 0u);
  jpeg[sof + 5] = 0xFD;  // height 65000
  jpeg[sof + 6] = 0xE8;
  jpeg[sof + 7] = 0xFD;  // width 65000
  jpeg[sof + 8] = 0xE8;
  EXPECT_EQ(Error(jpeg), "Picture size 65000 x 65000 is too large");
}

// What a decode gives: its size, or its message.
template <class Decode>
std::string Outcome(const Decode& decode, const std::vector<std::uint8_t>& data) {
  try {
    const Picture picture = decode(data);
    return std::to_string(picture.width) + " x " + std::to_string(picture.height);
  } catch (const PictureError& e) {
    return e.what();
  }
}

std::vector<std::uint32_t> Noise(int count, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < count; ++i) pixels.push_back((seed = seed * 1103515245 + 12345) >> 8 & 0xFFFFFF);
  return pixels;
}

// Where the first scan's data begins: after the SOS segment.
std::size_t ScanData(const std::vector<std::uint8_t>& jpeg) {
  for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
  }
  return 0;
}

TEST(DecodeJpegEighth, EachBlockBecomesOnePixelOfItsColour) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(kSide, kSide, Quadrants(kColours));
  const Picture eighth = DecodeJpegEighth(jpeg);
  ASSERT_EQ(eighth.width, kSide / 8);
  ASSERT_EQ(eighth.height, kSide / 8);
  for (int y = 0; y < eighth.height; ++y) {
    for (int x = 0; x < eighth.width; ++x) {
      Picture one = AllocatePicture(1, 1);
      one.pixels[0] = eighth.At(x, y);
      const Picture expected = AllocatePicture(1, 1, kOpaque | kColours[(y / 2) * 2 + x / 2]);
      EXPECT_EQ(Difference(one, expected, 16), "") << x << ", " << y;
    }
  }
  // Rounded up: a part block is a pixel too.
  EXPECT_EQ(Outcome(DecodeJpegEighth, EncodeJpeg(13, 7, std::vector<std::uint32_t>(13 * 7, 0x336699))), "2 x 1");
}

// The eighth is what checks a picture for faults, so it must refuse exactly
// the data the whole decode refuses, with the same message, and take what it
// takes: every cut, damaged scan data, markers where they do not belong, and
// random damage, in each kind of JPEG.
TEST(DecodeJpegEighth, RefusesExactlyWhatTheWholeDecodeRefuses) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> jpeg;
  } kinds[] = {
      {"colour", EncodeJpeg(48, 40, Noise(48 * 40, 1), 3, 80)},
      {"progressive", EncodeJpeg(48, 40, Noise(48 * 40, 2), 3, 80, true)},
      {"grayscale", EncodeJpeg(37, 21, Noise(37 * 21, 3), 1, 80)},
      {"CMYK", EncodeJpeg(24, 24, Noise(24 * 24, 4), 4, 80)},
  };
  auto expect_same = [](const std::vector<std::uint8_t>& data, const std::string& what) {
    const std::string whole = Outcome(DecodeJpeg, data);
    std::string eighth = Outcome(DecodeJpegEighth, data);
    // A picture both take comes out in its own size from each.
    if (whole.find(" x ") != std::string::npos && eighth.find(" x ") != std::string::npos) eighth = whole;
    EXPECT_EQ(eighth, whole) << what;
  };
  expect_same({}, "no data");
  int refused = 0;
  for (const auto& kind : kinds) {
    const std::vector<std::uint8_t>& jpeg = kind.jpeg;
    const std::string what = kind.what;
    const std::size_t scan = ScanData(jpeg);
    ASSERT_GT(scan, 0u) << what;
    ASSERT_LT(scan + 40, jpeg.size()) << what;
    for (std::size_t size = 1; size < jpeg.size(); ++size) {
      const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + size);
      expect_same(cut, what + " cut to " + std::to_string(size));
      refused += Outcome(DecodeJpeg, cut).find(" x ") == std::string::npos;
    }
    // A marker in the middle of the scan data, one that may stand there
    // (restart) and ones that may not.
    for (const std::uint8_t marker : {0xD0, 0xC4, 0xD9, 0xDA, 0xE1}) {
      std::vector<std::uint8_t> marked = jpeg;
      const std::size_t at = scan + (jpeg.size() - scan) / 2;
      marked[at] = 0xFF;
      marked[at + 1] = marker;
      expect_same(marked, what + " with marker " + std::to_string(marker) + " in the scan");
    }
    // Damaged entropy-coded bytes (not made into markers), and damage anywhere.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
      std::vector<std::uint8_t> damaged = jpeg;
      const bool in_scan = round % 2 == 0;
      const std::size_t from = in_scan ? scan : 0;
      for (int change = 0; change < 1 + round % 3; ++change) {
        const std::size_t at = from + random() % (jpeg.size() - 2 - from);
        damaged[at] = static_cast<std::uint8_t>(random() % 0xFF);
      }
      expect_same(damaged, what + " damaged, round " + std::to_string(round));
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace platform
