/*
 * Checks the metafile decoders on whole drawings rather than single records. The shared scene is
 * built as WMF and as EMF, decoded by both, and compared pixel by pixel, then checked for
 * transparency and for the choice of decoder by extension. The fuzz tests cut and damage the same
 * files, and one EMF of paths and clipping, and accept either a consistent picture or a
 * PictureError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "metafile_fixtures.h"
#include "platform/errors.h"
#include "platform/graphics/metafile/emf_decoder.h"
#include "platform/graphics/metafile/wmf_decoder.h"
#include "platform/graphics/picture_loader.h"

namespace platform {
namespace {

using namespace metafile_test;

TEST(MetafileScene, WmfAndEmfOfOneDrawingGiveTheSamePixels) {
  const Picture wmf = DecodeWmf(SceneWmf());
  const Picture emf = DecodeEmf(SceneEmf());
  ASSERT_EQ(wmf.width, 48);
  ASSERT_EQ(wmf.height, 48);
  ASSERT_EQ(emf.width, 48);
  ASSERT_EQ(emf.height, 48);
  int differences = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // The increment runs only for pixels that differ, so the count is complete while just the
      // first five are printed.
      if (wmf.At(x, y) != emf.At(x, y) && ++differences <= 5) {
        ADD_FAILURE() << "(" << x << ", " << y << "): WMF " << std::hex << wmf.At(x, y) << ", EMF " << emf.At(x, y);
      }
    }
  }
  EXPECT_EQ(differences, 0);
  // A few landmarks, so two equally wrong decoders do not pass.
  EXPECT_EQ(wmf.At(24, 24), Argb(43, 47, 54)) << "face";
  // The 3-pixel pen is centred on the ellipse's edge at y = 2, so the ring reaches row 1.
  EXPECT_EQ(wmf.At(24, 1), Argb(79, 209, 197)) << "ring";
  EXPECT_EQ(wmf.At(33, 31), Argb(200, 40, 40)) << "winding fills the inner square";
  // The height of -4 draws upwards from y = 4, into rows above it, and turns the image over.
  EXPECT_EQ(wmf.At(5, 1), Argb(0, 0, 255)) << "flipped bitmap: its bottom row on top";
}

// Outside what the drawing paints the picture stays transparent, and the
// mask flag says so, so the picture below shows through.
TEST(MetafileScene, LeavesUnpaintedPixelsTransparent) {
  for (const Picture& picture : {DecodeWmf(SceneWmf()), DecodeEmf(SceneEmf())}) {
    EXPECT_TRUE(picture.has_mask);
    EXPECT_EQ(picture.At(0, 0), 0u);
    EXPECT_EQ(picture.At(47, 47), 0u);
    EXPECT_EQ(picture.At(47, 0), 0u);
    for (std::uint32_t pixel : picture.pixels) {
      const std::uint32_t alpha = pixel >> 24;
      // No partial alpha may come out: a pixel is painted fully or not at all.
      ASSERT_TRUE(alpha == 0 || alpha == 0xFF) << std::hex << pixel;
    }
  }
}

TEST(MetafileScene, LoaderPicksTheDecoderByExtension) {
  // The extension is matched whatever its case.
  EXPECT_EQ(DecodePicture("WMF", SceneWmf()).width, 48);
  EXPECT_EQ(DecodePicture("emf", SceneEmf()).width, 48);
}

// Damaged copies of a valid file decode or raise PictureError, nothing
// else (and, under the sanitizers, touch no memory they should not).
void Fuzz(const Bytes& valid, Picture (*decode)(std::span<const std::uint8_t>), const char* name) {
  // A failed ASSERT or FAIL returns from this lambda only, so the remaining damaged copies are
  // still tried.
  auto attempt = [&](const Bytes& data, const std::string& what) {
    try {
      const Picture picture = decode(data);
      ASSERT_FALSE(picture.Empty()) << name << " " << what;
      ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.width) * picture.height) << name << " " << what;
    } catch (const PictureError&) {
    } catch (const std::exception& e) {
      FAIL() << name << " " << what << ": " << e.what();
    }
  };
  // Every length short of the full file, from 0 up.
  for (std::size_t size = 0; size < valid.size(); ++size) {
    attempt(Bytes(valid.begin(), valid.begin() + size), "cut to " + std::to_string(size));
  }
  // The fixed seed repeats the same damage on each run, so a reported round can be reproduced.
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    Bytes damaged = valid;
    const int flips = 1 + round % 3;
    // The XOR value is 1 to 255, never 0, so a flip always changes its byte, though a later flip
    // can hit the same one.
    for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
    attempt(damaged, "flip round " + std::to_string(round));
  }
}

TEST(MetafileFuzz, DamagedWmfDecodesOrFailsCleanly) {
  Fuzz(SceneWmf(), DecodeWmf, "placeable WMF");
  WmfBuilder plain;
  // Without the placeable header the window records state the size. The scene is drawn for 48
  // units and so reaches past this window of 32.
  plain.SetWindowOrg(0, 0).SetWindowExt(32, 32);
  DrawScene(plain);
  Fuzz(plain.Build(std::nullopt), DecodeWmf, "plain WMF");
}

TEST(MetafileFuzz, DamagedEmfDecodesOrFailsCleanly) {
  Fuzz(SceneEmf(), DecodeEmf, "EMF");
  Fuzz(PathSceneEmf(), DecodeEmf, "EMF with paths");
}

}  // namespace
}  // namespace platform
