#include "platform/files/byte_blocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// Files of every size that matters, enough to fill several blocks: each kept
// copy stays whole and its own while every block grows and after the store
// itself is gone.
TEST(ByteBlocks, KeepsEachCopyWholeAcrossBlocks) {
  const std::size_t sizes[] = {1,
                               3000,
                               ByteBlocks::kFirstBlock - 1,
                               ByteBlocks::kFirstBlock,
                               4096,
                               ByteBlocks::kMaxBlock / 4,
                               ByteBlocks::kMaxBlock / 4 + 1,
                               17,
                               ByteBlocks::kMaxBlock + 5};
  std::vector<std::vector<std::uint8_t>> originals;
  std::vector<KeptBytes> kept;
  {
    ByteBlocks blocks;
    for (int round = 0; round < 12; ++round) {
      for (const std::size_t size : sizes) {
        originals.push_back(Bytes(size, static_cast<std::uint8_t>(originals.size())));
        kept.push_back(blocks.Keep(originals.back()));
      }
    }
    EXPECT_EQ(blocks.Keep({}).bytes.size(), 0u);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ASSERT_NE(kept[i].block, nullptr) << i;
    EXPECT_TRUE(std::equal(kept[i].bytes.begin(), kept[i].bytes.end(), originals[i].begin(), originals[i].end()))
        << "copy " << i << " of " << originals[i].size() << " bytes";
  }
}

}  // namespace
}  // namespace platform
