#include "platform/files/byte_blocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace platform {
namespace {

std::shared_ptr<std::uint8_t> MapBlock(std::size_t size) {
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
  // Where the system cannot (before Linux 5.14), the pages come one fault at
  // a time as they are written.
  ::madvise(memory, size, MADV_POPULATE_WRITE);
#endif
  return {static_cast<std::uint8_t*>(memory), [size](std::uint8_t* block) { ::munmap(block, size); }};
}

}  // namespace

KeptBytes ByteBlocks::Keep(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  // A file too large to share a block has one of its own.
  if (bytes.size() > kMaxBlock / 4) {
    auto own = std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    const std::span<const std::uint8_t> kept(*own);
    return {std::move(own), kept};
  }
  if (!block_ || size_ - used_ < bytes.size()) {
    block_ = MapBlock(next_size_);
    size_ = next_size_;
    used_ = 0;
    next_size_ = std::min(next_size_ * 2, kMaxBlock);
  }
  std::uint8_t* at = block_.get() + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  used_ += bytes.size();
  return {block_, {at, bytes.size()}};
}

}  // namespace platform
