#include "platform/files/byte_blocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace platform {
namespace {

// The size of a huge page on x86-64 and ARM64 alike.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// A block of `size` bytes whose pages are all present. A block of a huge
// page's size is placed to fit one, which the system may then give it: one
// page to make present instead of 512.
std::shared_ptr<std::uint8_t> MapBlock(std::size_t size) {
  const std::size_t alignment = size == kHugePage ? kHugePage : 1;
  const std::size_t mapped = size + alignment - 1;
  void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<std::uint8_t*>(memory);
  if (alignment > 1) {
    auto* aligned = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(start) + alignment - 1) /
                                                    alignment * alignment);
    if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t tail = static_cast<std::size_t>(start + mapped - (aligned + size));
    if (tail > 0) ::munmap(aligned + size, tail);
    start = aligned;
#ifdef MADV_HUGEPAGE
    ::madvise(start, size, MADV_HUGEPAGE);
#endif
  }
#ifdef MADV_POPULATE_WRITE
  // Where the system cannot (before Linux 5.14), the pages come one fault at
  // a time as they are written.
  ::madvise(start, size, MADV_POPULATE_WRITE);
#endif
  return {start, [size](std::uint8_t* block) { ::munmap(block, size); }};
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
    next_size_ = std::min(next_size_ * 4, kMaxBlock);
  }
  std::uint8_t* at = block_.get() + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  used_ += bytes.size();
  return {block_, {at, bytes.size()}};
}

}  // namespace platform
