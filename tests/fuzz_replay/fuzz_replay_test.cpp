// Every seed and every input that ever failed, fed through its reader without
// a fuzzing engine: each must be read or refused with a platform::Exception,
// so a reader that breaks again on a kept input fails here, sanitizers
// included, with no fuzzing run needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/readers.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(PLAYER_SOURCE_DIR) / "fuzz";

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// "read", "refused: <message>", or what else happened.
std::string Outcome(const fuzz::Reader& reader, const fs::path& file) {
  const std::string text = testing_support::ReadFile(file);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  try {
    reader.read(bytes);
    return "read";
  } catch (const platform::Exception& e) {
    return std::string("refused: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("raised a foreign exception: ") + e.what();
  }
}

class FuzzReplay : public testing::TestWithParam<fuzz::Reader> {};

TEST_P(FuzzReplay, EveryKeptInputIsReadOrRefused) {
  const fuzz::Reader& reader = GetParam();
  const std::vector<fs::path> seeds = FilesIn(kFuzzDir / "corpus" / reader.name);
  ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << reader.name;
  for (const fs::path& seed : seeds) {
    // Seeds are valid files of ours: each must be read.
    EXPECT_EQ(Outcome(reader, seed), "read") << seed;
  }
  for (const fs::path& kept : FilesIn(kFuzzDir / "regressions" / reader.name)) {
    const std::string outcome = Outcome(reader, kept);
    EXPECT_TRUE(outcome == "read" || outcome.starts_with("refused: ")) << kept << ": " << outcome;
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, testing::ValuesIn(fuzz::kReaders),
                         [](const testing::TestParamInfo<fuzz::Reader>& test) { return std::string(test.param.name); });

// Small files whose headers claim a huge picture, once slow to refuse; what
// refuses them now is the check that comes before any big allocation.
TEST(FuzzReplay, DamagedFilesClaimingHugeFramesAreRefusedBeforeDecoding) {
  struct Case {
    const char* file;
    const char* outcome;
  };
  const Case cases[] = {
      {"jpeg/slow-1.jpg", "refused: JPEG: 312 bytes are too few for a 12802 x 4097 picture"},
      {"jpeg/slow-2.jpg", "refused: JPEG: 261 bytes are too few for a 4112 x 13824 picture"},
      // Found by fuzzing: run-length data cut short, once refused only after
      // its large picture was made and filled.
      {"bmp/rle8-cut-short-large.bmp", "refused: BMP: RLE8 data ends before its end-of-bitmap mark"},
      // An icon image of 2048 x 4232 run-length pixels whose AND mask is
      // missing, once refused only after its picture was made and decoded.
      {"ico/rle8-large-and-mask-cut.ico", "refused: ICO: the AND mask ends early"},
      // Arithmetic coding: flat, but under a bit for every 64 blocks.
      {"jpeg/arithmetic-flat-16384x4096.jpg", "refused: JPEG: 208 bytes are too few for a 16384 x 4096 picture"},
      {"jpeg/arithmetic-progressive-flat-16384x4096.jpg",
       "refused: JPEG: 363 bytes are too few for a 16384 x 4096 picture"},
      {"wmf/slow-1.wmf", "refused: WMF: picture size 7168 x 7168 is too large for a metafile"},
      {"wmf/slow-2.wmf", "refused: WMF: picture size 7168 x 7168 is too large for a metafile"},
      {"wmf/slow-3.wmf", "refused: WMF: picture size 7168 x 7168 is too large for a metafile"},
      // The same with a frame the canvas allows: the walk over the records
      // on a one-pixel canvas finds the damage.
      {"wmf/slow-1-smaller-frame.wmf", "refused: WMF: record size runs past the end of the file"},
      {"wmf/slow-2-smaller-frame.wmf", "refused: WMF: record size runs past the end of the file"},
      {"wmf/slow-3-smaller-frame.wmf", "refused: WMF: record size runs past the end of the file"},
      // Run-length bitmaps of a few bytes, each claiming 64 M pixels: their
      // claim is charged to the drawing budget before any is decoded.
      {"wmf/rle-bitmaps-claiming-millions.wmf", "refused: WMF: too much drawing for the picture size"},
  };
  for (const Case& c : cases) {
    const fs::path file = kFuzzDir / "regressions" / c.file;
    const fuzz::Reader* reader = fuzz::FindReader(file.parent_path().filename().string());
    ASSERT_NE(reader, nullptr) << c.file;
    EXPECT_EQ(Outcome(*reader, file), c.outcome) << c.file;
  }
}

}  // namespace
