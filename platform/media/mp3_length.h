#pragma once
// The length of an MP3 file told by its first bytes, without decoding it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// How many leading bytes Mp3Length wants to see: a skipped ID3v2 tag, some
// padding and two frames fit in it unless the tag carries a large picture.
inline constexpr std::size_t kMp3HeadBytes = 64 * 1024;

// Milliseconds, from a Xing/Info frame's frame count (less the LAME header's
// encoder delay and padding), a VBRI header's frame count, or, for a file
// with neither whose frames in the head all have one bitrate, that bitrate
// over the bytes after the ID3v2 tag. `head` is the start of the file, `file_size` its whole size. Nothing
// when the head does not begin with MPEG audio frames (two in a row, after an
// ID3v2 tag and at most a little padding) or states no usable length.
std::optional<int> Mp3Length(std::span<const std::uint8_t> head, std::uint64_t file_size);

}  // namespace platform
