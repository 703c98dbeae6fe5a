#pragma once
// Many small files' bytes kept side by side in a few large blocks. The first
// touch of a fresh page costs a fault each, which on a virtual machine is as
// much as reading a small file; a block's pages are all made present at
// once, for a fraction of that, and the largest blocks are huge pages where
// the system gives them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// Bytes kept in a block, valid while `block` is held.
struct KeptBytes {
  std::shared_ptr<const void> block;
  std::span<const std::uint8_t> bytes;
};

// One per thread: Keep is not to be called from two threads at once. The
// blocks grow from small to kMaxBlock (a huge page, where the system has
// them), so a few files take little memory.
class ByteBlocks {
 public:
  static constexpr std::size_t kFirstBlock = 64 * 1024;
  static constexpr std::size_t kMaxBlock = 2 * 1024 * 1024;

  // A copy of `bytes`.
  KeptBytes Keep(std::span<const std::uint8_t> bytes);

 private:
  std::shared_ptr<std::uint8_t> block_;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
  std::size_t next_size_ = kFirstBlock;
};

}  // namespace platform
