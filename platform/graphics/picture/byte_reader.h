#pragma once
// Bounds-checked little-endian reads over a byte span. Every read past the end
// raises PictureError naming the format, so decoders never read out of
// bounds and never assert on file content.
#include <cstdint>
#include <span>
#include <string>

#include "platform/errors.h"

namespace platform {

class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> data, std::string format) : data_(data), format_(std::move(format)) {}

  std::size_t size() const { return data_.size(); }
  std::size_t offset() const { return offset_; }
  std::size_t remaining() const { return data_.size() - offset_; }

  void Seek(std::size_t offset) {
    if (offset > data_.size()) Fail("data ends early");
    offset_ = offset;
  }
  void Skip(std::size_t count) {
    if (count > remaining()) Fail("data ends early");
    offset_ += count;
  }
  std::uint8_t U8() { return Take(1)[0]; }
  std::uint16_t U16() {
    auto b = Take(2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  }
  std::uint32_t U32() {
    auto b = Take(4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  // `count` bytes from the current offset; the reader moves past them.
  std::span<const std::uint8_t> Take(std::size_t count) {
    if (count > remaining()) Fail("data ends early");
    auto part = data_.subspan(offset_, count);
    offset_ += count;
    return part;
  }

  [[noreturn]] void Fail(const std::string& what) const { throw PictureError(format_ + ": " + what); }

 private:
  std::span<const std::uint8_t> data_;
  std::string format_;
  std::size_t offset_ = 0;
};

}  // namespace platform
