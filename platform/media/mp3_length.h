#pragma once
// The length of an MP3 file told by its first bytes, without decoding it.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Reads bytes of a file at `offset` into the start of `into`, at most its
// size; returns how many it read, 0 at the end of the file.
using Mp3ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Milliseconds, the sum of the durations of the MPEG audio frames of a file
// of `file_size` bytes, for what Mp3Length cannot tell: an average-bitrate
// stream without a Xing or VBRI header. The frames are walked from the first
// (after an ID3v2 tag and a little padding) by their sizes, over junk
// between them where a new run of frames starts soon after, up to an ID3v1
// tag or anything else that does not go on as MPEG audio of the same kind; a
// last frame cut short is not counted, nor a Xing/Info or VBRI frame. The
// file is read front to back once, a window of a few tens of kilobytes at a
// time. Nothing when the file does not begin with MPEG audio frames.
std::optional<int> Mp3FramesLength(std::uint64_t file_size, const Mp3ReadAt& read);

}  // namespace platform
