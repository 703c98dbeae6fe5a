#include "platform/media/mp3_length.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {
namespace {

// Padding or junk tolerated between the ID3v2 tag and the first frame, and
// between frames further on.
constexpr std::size_t kSyncSearchBytes = 4096;
constexpr std::size_t kId3v1Bytes = 128;

struct FrameHeader {
  int version = 0;  // 1 for MPEG-1, 2 for MPEG-2 and MPEG-2.5
  int layer = 0;
  bool mono = false;
  int bitrate = 0;  // bits per second
  int sample_rate = 0;
  int samples = 0;  // per frame
  std::size_t size = 0;
};

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  const std::size_t length = std::strlen(tag);
  return at + length <= bytes.size() && std::memcmp(bytes.data() + at, tag, length) == 0;
}

std::optional<FrameHeader> ReadFrameHeader(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return std::nullopt;
  const std::uint32_t word = BigEndian32(bytes, at);
  if ((word >> 21) != 0x7FF) return std::nullopt;
  const unsigned version_bits = (word >> 19) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const unsigned layer_bits = (word >> 17) & 3;    // 1: III, 2: II, 3: I
  const unsigned bitrate_index = (word >> 12) & 15;
  const unsigned rate_index = (word >> 10) & 3;
  // Free-format frames state no bitrate; they are left to the full scan.
  if (version_bits == 1 || layer_bits == 0 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3) {
    return std::nullopt;
  }
  static constexpr std::array<std::array<int, 15>, 5> kKbps{{
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 II, III
  }};
  static constexpr std::array<int, 3> kRates{44100, 48000, 32000};
  FrameHeader header;
  header.version = version_bits == 3 ? 1 : 2;
  header.layer = 4 - static_cast<int>(layer_bits);
  header.mono = ((word >> 6) & 3) == 3;
  const int table = header.version == 1 ? header.layer - 1 : (header.layer == 1 ? 3 : 4);
  header.bitrate = kKbps[table][bitrate_index] * 1000;
  header.sample_rate = kRates[rate_index] >> (version_bits == 3 ? 0 : version_bits == 2 ? 1 : 2);
  const std::size_t padding = (word >> 9) & 1;
  if (header.layer == 1) {
    header.samples = 384;
    header.size = (12 * static_cast<std::size_t>(header.bitrate) / header.sample_rate + padding) * 4;
  } else {
    header.samples = header.layer == 3 && header.version == 2 ? 576 : 1152;
    header.size = static_cast<std::size_t>(header.samples) / 8 * header.bitrate / header.sample_rate + padding;
  }
  return header;
}

// Two frames in a row of the same kind, so that a stray sync word in other
// data is not taken for MPEG audio.
bool BeginsStream(std::span<const std::uint8_t> bytes, std::size_t at, const FrameHeader& first) {
  const auto next = ReadFrameHeader(bytes, at + first.size);
  return next && next->version == first.version && next->layer == first.layer && next->sample_rate == first.sample_rate;
}

// Whether every frame the head holds from `at` on has the first one's
// bitrate: an average-bitrate stream without a Xing header starts like a
// constant one, and its first frame would tell a wrong length.
bool ConstantBitrate(std::span<const std::uint8_t> bytes, std::size_t at, const FrameHeader& first) {
  for (auto header = ReadFrameHeader(bytes, at); header; header = ReadFrameHeader(bytes, at)) {
    if (header->bitrate != first.bitrate) return false;
    at += header->size;
  }
  return true;
}

std::size_t Id3v2Size(std::span<const std::uint8_t> bytes) {
  if (!HasTag(bytes, 0, "ID3") || bytes.size() < 10) return 0;
  std::size_t size = 0;
  for (std::size_t i = 6; i < 10; ++i) size = (size << 7) | (bytes[i] & 0x7F);
  const bool footer = (bytes[5] & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0);
}

// Nothing for a length past what a length in milliseconds can hold.
std::optional<int> Milliseconds(std::uint64_t units, std::uint64_t per_second) {
  const std::uint64_t ms = units / per_second * 1000 + units % per_second * 1000 / per_second;
  if (ms > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
  return static_cast<int>(ms);
}

// What a Xing/Info or VBRI header in the first frame says: nothing when
// there is none, else its frame count in samples, less the encoder's delay
// and padding where a LAME header states them, or 0 when it counts no frames
// (the first frame's bitrate then says nothing about the rest).
std::optional<std::uint64_t> HeaderSamples(std::span<const std::uint8_t> bytes, std::size_t frame,
                                           const FrameHeader& header) {
  const std::size_t side_info = header.version == 1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
  const std::size_t xing = frame + 4 + side_info;
  if (HasTag(bytes, xing, "Xing") || HasTag(bytes, xing, "Info")) {
    if (xing + 12 > bytes.size()) return 0;
    const std::uint32_t flags = BigEndian32(bytes, xing + 4);
    if (!(flags & 1)) return 0;
    const std::uint64_t frames = BigEndian32(bytes, xing + 8);
    std::uint64_t samples = frames * static_cast<std::uint64_t>(header.samples);
    const std::size_t lame = xing + 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    if ((HasTag(bytes, lame, "LAME") || HasTag(bytes, lame, "Lavc") || HasTag(bytes, lame, "Lavf")) &&
        lame + 24 <= bytes.size()) {
      const std::uint64_t delay = (std::uint64_t{bytes[lame + 21]} << 4) | (bytes[lame + 22] >> 4);
      const std::uint64_t padding = ((std::uint64_t{bytes[lame + 22]} & 0x0F) << 8) | bytes[lame + 23];
      if (delay + padding < samples) samples -= delay + padding;
    }
    return samples;
  }
  const std::size_t vbri = frame + 4 + 32;
  if (HasTag(bytes, vbri, "VBRI")) {
    if (vbri + 18 > bytes.size()) return 0;
    return std::uint64_t{BigEndian32(bytes, vbri + 14)} * static_cast<std::uint64_t>(header.samples);
  }
  return std::nullopt;
}

// The first frame at or after `from` and within the search distance that
// starts a stream (another frame of its kind follows it within `bytes`), or
// that ends exactly at `stream_end` when the stream's end is known to be
// there; `like`, when given, is the kind the frame must be of.
std::optional<std::size_t> FindStream(std::span<const std::uint8_t> bytes, std::size_t from,
                                      std::optional<std::size_t> stream_end, const FrameHeader* like) {
  const std::size_t search_end = std::min(bytes.size(), from + kSyncSearchBytes);
  for (std::size_t at = from; at < search_end; ++at) {
    if (bytes[at] != 0xFF) continue;
    const auto header = ReadFrameHeader(bytes, at);
    if (!header) continue;
    if (like && (header->version != like->version || header->layer != like->layer ||
                 header->sample_rate != like->sample_rate)) {
      continue;
    }
    if (at + header->size == stream_end || BeginsStream(bytes, at, *header)) return at;
  }
  return std::nullopt;
}

// The largest frame (MPEG-2.5 Layer II at 160 kbit/s and 8 kHz) is 2,881
// bytes; a step of the walk looks at most at a sync search and two frames.
constexpr std::size_t kStepBytes = kSyncSearchBytes + 2 * 2900 + 4;
constexpr std::size_t kWindowBytes = 64 * 1024;

// The part of the file the walk stands in, read a window at a time.
class FileWindow {
 public:
  FileWindow(std::uint64_t end, const Mp3ReadAt& read) : end_(end), read_(read), buffer_(kWindowBytes) {}

  // Makes the bytes from `at` on (kStepBytes of them, or up to the end)
  // part of the window.
  void Reach(std::uint64_t at) {
    if (at >= base_ && (at + kStepBytes <= base_ + size_ || base_ + size_ >= end_)) return;
    base_ = at;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, end_ - at));
    size_ = 0;
    while (size_ < want) {
      const std::size_t got = read_(at + size_, std::span(buffer_).subspan(size_, want - size_));
      if (got == 0) break;
      size_ += std::min(got, want - size_);
    }
    // A file that shrank ends where the reading did.
    if (size_ < want) end_ = base_ + size_;
  }
  std::span<const std::uint8_t> Bytes() const { return std::span(buffer_).first(size_); }
  std::size_t Offset(std::uint64_t at) const { return static_cast<std::size_t>(at - base_); }
  std::uint64_t Base() const { return base_; }
  std::uint64_t End() const { return end_; }
  // Where the stream ends, in the window, when the window reaches it.
  std::optional<std::size_t> EndInWindow() const {
    if (base_ + size_ < end_) return std::nullopt;
    return size_;
  }

 private:
  std::uint64_t end_;
  const Mp3ReadAt& read_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t base_ = 0;
  std::size_t size_ = 0;
};

bool SameKind(const FrameHeader& a, const FrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sample_rate == b.sample_rate;
}

}  // namespace

std::optional<int> Mp3FramesLength(std::uint64_t file_size, const Mp3ReadAt& read) {
  std::uint64_t end = file_size;
  std::array<std::uint8_t, 3> id3v1{};
  if (end >= kId3v1Bytes && read(end - kId3v1Bytes, id3v1) == id3v1.size() && HasTag(id3v1, 0, "TAG")) {
    end -= kId3v1Bytes;
  }
  FileWindow window(end, read);
  window.Reach(0);
  const std::uint64_t tag = Id3v2Size(window.Bytes());
  if (tag >= window.End()) return std::nullopt;
  window.Reach(tag);
  const auto start = FindStream(window.Bytes(), window.Offset(tag), window.EndInWindow(), nullptr);
  if (!start) return std::nullopt;
  const FrameHeader first = *ReadFrameHeader(window.Bytes(), *start);
  std::uint64_t at = window.Base() + *start;
  // An encoder's header frame holds no audio.
  if (HeaderSamples(window.Bytes(), *start, first)) at += first.size;
  std::uint64_t samples = 0;
  while (at < window.End()) {
    window.Reach(at);
    const std::span<const std::uint8_t> bytes = window.Bytes();
    const std::size_t offset = window.Offset(at);
    const auto header = ReadFrameHeader(bytes, offset);
    if (header && SameKind(*header, first)) {
      // A frame cut short by the end of the file is not played.
      if (at + header->size > window.End()) break;
      samples += static_cast<std::uint64_t>(header->samples);
      at += header->size;
      continue;
    }
    const auto next = FindStream(bytes, offset + 1, window.EndInWindow(), &first);
    if (!next) break;
    at = window.Base() + *next;
  }
  return Milliseconds(samples, static_cast<std::uint64_t>(first.sample_rate));
}

std::optional<int> Mp3Length(std::span<const std::uint8_t> head, std::uint64_t file_size) {
  const std::size_t tag = Id3v2Size(head);
  if (tag >= head.size() || file_size < head.size()) return std::nullopt;
  const std::size_t search_end = std::min(head.size(), tag + kSyncSearchBytes);
  for (std::size_t at = tag; at < search_end; ++at) {
    const auto header = ReadFrameHeader(head, at);
    if (!header || !BeginsStream(head, at, *header)) continue;
    if (const auto samples = HeaderSamples(head, at, *header)) {
      if (*samples == 0) return std::nullopt;
      return Milliseconds(*samples, static_cast<std::uint64_t>(header->sample_rate));
    }
    if (!ConstantBitrate(head, at, *header)) return std::nullopt;
    return Milliseconds(file_size - at, static_cast<std::uint64_t>(header->bitrate) / 8);
  }
  return std::nullopt;
}

}  // namespace platform
