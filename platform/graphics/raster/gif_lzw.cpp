#include "platform/graphics/raster/gif_lzw.h"

#include <array>

namespace platform::raster {
namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeBits = 12;

// The string table: each code is an earlier code (its prefix) followed by
// one index; a code below the clear code stands for itself.
class Table {
 public:
  explicit Table(int clear) {
    for (int code = 0; code < clear; ++code) {
      suffix_[code] = static_cast<std::uint8_t>(code);
      first_[code] = static_cast<std::uint8_t>(code);
      length_[code] = 1;
    }
  }

  std::uint8_t First(int code) const { return first_[code]; }

  void Add(int code, int prefix, std::uint8_t last) {
    prefix_[code] = static_cast<std::uint16_t>(prefix);
    suffix_[code] = last;
    first_[code] = first_[prefix];
    length_[code] = static_cast<std::uint16_t>(length_[prefix] + 1);
  }

  // Writes the string of `code` at out[at...], dropping what falls past the
  // end of `out`; returns the new position.
  std::size_t Write(int code, std::span<std::uint8_t> out, std::size_t at) const {
    const std::size_t length = length_[code];
    for (std::size_t k = length; k-- > 0;) {
      if (at + k < out.size()) out[at + k] = suffix_[code];
      code = prefix_[code];
    }
    return at + length < out.size() ? at + length : out.size();
  }

 private:
  std::array<std::uint16_t, kMaxCodes> prefix_{};
  std::array<std::uint8_t, kMaxCodes> suffix_{};
  std::array<std::uint8_t, kMaxCodes> first_{};
  std::array<std::uint16_t, kMaxCodes> length_{};
};

// Codes of a given width, taken from the low bit of each byte up.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}

  // False when fewer than `width` bits are left.
  bool Read(int width, int& code) {
    if (bit_ + static_cast<std::size_t>(width) > data_.size() * 8) return false;
    const std::size_t byte = bit_ / 8;
    std::uint32_t window = 0;
    for (std::size_t k = 0; k < 3 && byte + k < data_.size(); ++k) window |= std::uint32_t{data_[byte + k]} << (8 * k);
    code = static_cast<int>((window >> (bit_ % 8)) & ((1u << width) - 1));
    bit_ += static_cast<std::size_t>(width);
    return true;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t bit_ = 0;
};

}  // namespace

LzwResult DecodeLzw(std::span<const std::uint8_t> codes, int min_code_size, std::span<std::uint8_t> out) {
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  Table table(clear);
  BitReader reader(codes);
  int width = min_code_size + 1;
  int next = clear + 2;  // the code the next table entry gets
  int previous = -1;     // none right after a clear code
  LzwResult result;
  for (;;) {
    if (result.pixels == out.size()) {
      result.end = LzwEnd::kFull;
      return result;
    }
    int code = 0;
    if (!reader.Read(width, code)) {
      result.end = LzwEnd::kDataEnded;
      return result;
    }
    if (code == clear) {
      width = min_code_size + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) {
      result.end = LzwEnd::kEndCode;
      return result;
    }
    if (previous < 0) {
      if (code >= clear) {  // the table holds no strings yet
        result.end = LzwEnd::kBadCode;
        return result;
      }
      result.pixels = table.Write(code, out, result.pixels);
      previous = code;
      continue;
    }
    if (code > next) {  // a full table has no next code: every code is below it
      result.end = LzwEnd::kBadCode;
      return result;
    }
    // The new entry: the previous string and the first index of this one,
    // which for the code about to be made is the previous string's own.
    if (next < kMaxCodes) {
      table.Add(next, previous, table.First(code == next ? previous : code));
      ++next;
      if (next == (1 << width) && width < kMaxCodeBits) ++width;
    }
    result.pixels = table.Write(code, out, result.pixels);
    previous = code;
  }
}

}  // namespace platform::raster
