// The length of an MP3 from its first bytes: hand-built headers of each kind
// the parser reads, and heads it must leave to the full scan.
#include "platform/media/mp3_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz: 417-byte frames of 1152 samples.
constexpr std::uint8_t kStereo128[] = {0xFF, 0xFB, 0x90, 0x00};
constexpr std::uint8_t kMono128[] = {0xFF, 0xFB, 0x90, 0xC0};
constexpr std::size_t kFrame128 = 417;
// MPEG-2 Layer III, 64 kbit/s, 22.05 kHz, mono: 208-byte frames of 576 samples.
constexpr std::uint8_t kMono64Mpeg2[] = {0xFF, 0xF3, 0x80, 0xC0};
constexpr std::size_t kFrame64 = 208;

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void PutText(Bytes& bytes, std::size_t at, const char* text) { std::memcpy(&bytes[at], text, std::strlen(text)); }

// `count` silent frames with the given header, after `prefix`.
Bytes Frames(const std::uint8_t (&header)[4], std::size_t frame_size, int count, Bytes prefix = {}) {
  Bytes bytes = std::move(prefix);
  for (int i = 0; i < count; ++i) {
    const std::size_t at = bytes.size();
    bytes.resize(at + frame_size);
    std::memcpy(&bytes[at], header, 4);
  }
  return bytes;
}

Bytes Id3v2(std::size_t body, bool footer = false) {
  Bytes tag(10 + body + (footer ? 10 : 0), 0);
  PutText(tag, 0, "ID3");
  tag[3] = 4;
  tag[5] = footer ? 0x10 : 0;
  for (int i = 0; i < 4; ++i) tag[6 + i] = (body >> (21 - 7 * i)) & 0x7F;
  return tag;
}

// A Xing or Info header at `at` with a frame count, a byte count, a seek
// table and a quality, then a LAME header with the encoder delay and padding.
void PutXing(Bytes& bytes, std::size_t at, const char* tag, std::uint32_t frames, int delay = -1, int padding = 0) {
  PutText(bytes, at, tag);
  Put32(bytes, at + 4, 0x0F);
  Put32(bytes, at + 8, frames);
  if (delay < 0) return;
  const std::size_t lame = at + 120;
  PutText(bytes, lame, "LAME3.100");
  bytes[lame + 21] = static_cast<std::uint8_t>(delay >> 4);
  bytes[lame + 22] = static_cast<std::uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
  bytes[lame + 23] = static_cast<std::uint8_t>(padding & 0xFF);
}

struct LengthCase {
  const char* name;
  Bytes head;
  std::uint64_t file_size;
  int length_ms;
};

std::vector<LengthCase> LengthCases() {
  std::vector<LengthCase> cases;
  {
    Bytes head = Frames(kStereo128, kFrame128, 4);
    PutXing(head, 4 + 32, "Xing", 1000);
    cases.push_back({"Xing frame count, stereo", head, 5'000'000, 1000 * 1152 * 1000 / 44100});
  }
  {
    Bytes head = Frames(kMono128, kFrame128, 4);
    PutXing(head, 4 + 17, "Xing", 1000);
    cases.push_back({"Xing frame count, mono", head, 5'000'000, 1000 * 1152 * 1000 / 44100});
  }
  {
    Bytes head = Frames(kMono64Mpeg2, kFrame64, 4);
    PutXing(head, 4 + 9, "Xing", 500);
    cases.push_back({"Xing frame count, MPEG-2 mono", head, 5'000'000, 500 * 576 * 1000 / 22050});
  }
  {
    Bytes head = Frames(kStereo128, kFrame128, 4, Id3v2(300));
    PutXing(head, 310 + 4 + 32, "Info", 1000, 576, 1000);
    cases.push_back({"Info with LAME delay and padding", head, 5'000'000, int{(1000LL * 1152 - 1576) * 1000 / 44100}});
  }
  {
    Bytes head = Frames(kStereo128, kFrame128, 4);
    PutText(head, 4 + 32, "VBRI");
    Put32(head, 4 + 32 + 14, 2000);
    cases.push_back({"VBRI frame count", head, 5'000'000, int{2000LL * 1152 * 1000 / 44100}});
  }
  // Without a header the bitrate tells: bytes after the tag over 16,000 bytes a second.
  cases.push_back({"CBR after an ID3v2 tag", Frames(kStereo128, kFrame128, 8, Id3v2(990)), 1000 + 160'000, 10'000});
  cases.push_back(
      {"CBR after a tag with a footer", Frames(kStereo128, kFrame128, 8, Id3v2(980, true)), 1000 + 80'000, 5'000});
  {
    Bytes padded = Id3v2(490);
    padded.resize(padded.size() + 500, 0);
    cases.push_back({"CBR after a tag and padding", Frames(kStereo128, kFrame128, 8, padded), 1000 + 32'000, 2'000});
  }
  return cases;
}

TEST(Mp3LengthTest, LengthFromHeadersOrBitrate) {
  for (const auto& c : LengthCases()) {
    SCOPED_TRACE(c.name);
    const auto length = Mp3Length(c.head, c.file_size);
    ASSERT_TRUE(length.has_value());
    EXPECT_EQ(*length, c.length_ms);
  }
}

// What the head cannot tell is left to the full scan: nothing, never a guess.
TEST(Mp3LengthTest, HeadsThatDoNotTellLeaveItToTheScan) {
  Bytes garbage(4096, 0x5A);
  Bytes lone_sync = garbage;
  std::memcpy(&lone_sync[100], kStereo128, 4);
  const std::uint8_t free_format[] = {0xFF, 0xFB, 0x00, 0x00};
  const std::uint8_t reserved_version[] = {0xFF, 0xEB, 0x90, 0x00};
  Bytes wav(4096, 0);
  PutText(wav, 0, "RIFF");
  PutText(wav, 8, "WAVEfmt ");
  Bytes big_tag = Frames(kStereo128, kFrame128, 4, Id3v2(100'000));
  big_tag.resize(4096);
  Bytes late_frames(5000, 0);
  late_frames = Frames(kStereo128, kFrame128, 4, late_frames);
  Bytes zero_frames = Frames(kStereo128, kFrame128, 4);
  PutXing(zero_frames, 4 + 32, "Xing", 0);
  Bytes uncounted = Frames(kStereo128, kFrame128, 4);
  PutXing(uncounted, 4 + 32, "Xing", 1000);
  Put32(uncounted, 4 + 32 + 4, 0x0E);  // a seek table but no frame count
  // An average-bitrate stream without a Xing header: 128 kbit/s, then 160.
  const std::uint8_t stereo160[] = {0xFF, 0xFB, 0xA0, 0x00};
  const Bytes changing_bitrate = Frames(stereo160, 522, 3, Frames(kStereo128, kFrame128, 3));
  const struct {
    const char* name;
    Bytes head;
  } cases[] = {
      {"empty", {}},
      {"garbage", garbage},
      {"a sync word without a frame after it", lone_sync},
      {"free format", Frames(free_format, kFrame128, 4)},
      {"reserved MPEG version", Frames(reserved_version, kFrame128, 4)},
      {"WAV", wav},
      {"ID3v2 tag longer than the head", big_tag},
      {"frames too far after the start", late_frames},
      {"Xing header counting no frames", zero_frames},
      {"Xing header without a frame count", uncounted},
      {"bitrate changing without a Xing header", changing_bitrate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mp3Length(c.head, 1'000'000), std::nullopt) << c.name;
  }
}

TEST(Mp3LengthTest, SizesTheHeadCannotHoldAreNotTrusted) {
  const Bytes head = Frames(kStereo128, kFrame128, 4);
  EXPECT_EQ(Mp3Length(head, head.size() - 1), std::nullopt);
  // More milliseconds than an int holds: 2^32 frames, or a petabyte at 128 kbit/s.
  Bytes counted = head;
  PutXing(counted, 4 + 32, "Xing", 0xFFFFFFFF);
  EXPECT_EQ(Mp3Length(counted, 5'000'000), std::nullopt);
  EXPECT_EQ(Mp3Length(head, std::uint64_t{1} << 50), std::nullopt);
}

// The walk over every frame of a whole file, read through `read_limit`-byte
// pieces at most (short reads, as a pipe or a share may give).
std::optional<int> Walk(const Bytes& file, std::size_t read_limit = SIZE_MAX) {
  return Mp3FramesLength(file.size(), [&](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
    if (offset >= file.size()) return 0;
    const std::size_t n = std::min({into.size(), file.size() - static_cast<std::size_t>(offset), read_limit});
    std::memcpy(into.data(), file.data() + offset, n);
    return n;
  });
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes Id3v1() {
  Bytes tag(128, 0);
  PutText(tag, 0, "TAG");
  return tag;
}

// MPEG-1 Layer III, 160 kbit/s, 44.1 kHz: 522-byte frames.
constexpr std::uint8_t kStereo160[] = {0xFF, 0xFB, 0xA0, 0x00};
constexpr std::size_t kFrame160 = 522;
// MPEG-1 Layer III at 48 kHz: another kind of stream.
constexpr std::uint8_t kStereo128At48k[] = {0xFF, 0xFB, 0x94, 0x00};
constexpr std::size_t kFrame128At48k = 384;
constexpr std::uint8_t kFreeFormat[] = {0xFF, 0xFB, 0x00, 0x00};

// Milliseconds of `frames` MPEG-1 Layer III frames at 44.1 kHz.
int FramesMs(std::int64_t frames) { return static_cast<int>(frames * 1152 * 1000 / 44100); }

TEST(Mp3LengthTest, WalkSumsTheFramesOfAWholeFile) {
  const Bytes abr =
      Join({Frames(kStereo128, kFrame128, 3), Frames(kStereo160, kFrame160, 4), Frames(kStereo128, kFrame128, 2)});
  const Bytes junk(300, 0x00);
  Bytes cut_last = abr;
  cut_last.resize(cut_last.size() - 100);
  Bytes cut_before_id3v1 = Join({abr, Frames(kStereo160, kFrame160, 1)});
  cut_before_id3v1.resize(cut_before_id3v1.size() - 128);  // the tag would make up the frame's size
  Bytes xing_first = Join({Frames(kStereo128, kFrame128, 1), abr});
  PutXing(xing_first, 4 + 32, "Xing", 0);
  Bytes far_junk(kFrame128 * 12, 0x11);  // past the distance a new run of frames is looked for
  // Long enough for many reading windows, with junk across their borders.
  Bytes long_abr;
  int long_frames = 0;
  for (int run = 0; run < 60; ++run) {
    long_abr = Join({long_abr, Frames(run % 2 ? kStereo160 : kStereo128, run % 2 ? kFrame160 : kFrame128, 40),
                     Bytes(static_cast<std::size_t>(run * 7 % 50), 0x00)});
    long_frames += 40;
  }
  const struct {
    const char* name;
    Bytes file;
    std::optional<int> length_ms;
  } cases[] = {
      {"frames of mixed bitrates", abr, FramesMs(9)},
      {"after an ID3v2 tag", Join({Id3v2(700), abr}), FramesMs(9)},
      {"before an ID3v1 tag", Join({abr, Id3v1()}), FramesMs(9)},
      {"junk between frames", Join({Frames(kStereo128, kFrame128, 3), junk, Frames(kStereo160, kFrame160, 4)}),
       FramesMs(7)},
      {"last frame cut short", cut_last, FramesMs(8)},
      {"last frame cut short before an ID3v1 tag", Join({cut_before_id3v1, Id3v1()}), FramesMs(9)},
      {"a Xing frame counts as no audio", xing_first, FramesMs(9)},
      {"a single whole frame", Frames(kStereo128, kFrame128, 1), FramesMs(1)},
      {"ends where the frames stop", Join({abr, far_junk, Frames(kStereo128, kFrame128, 5)}), FramesMs(9)},
      {"ends at a stream of another kind", Join({abr, Frames(kStereo128At48k, kFrame128At48k, 5)}), FramesMs(9)},
      {"many windows long", long_abr, FramesMs(long_frames)},
      {"empty", {}, std::nullopt},
      {"not MP3", Bytes(20'000, 0x5A), std::nullopt},
      {"a sync word without a frame after it", Join({Bytes(100, 0), Bytes(kStereo128, kStereo128 + 4), Bytes(900, 0)}),
       std::nullopt},
      {"an ID3v2 tag and nothing after", Id3v2(300), std::nullopt},
      {"free format", Frames(kFreeFormat, kFrame128, 4), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Walk(c.file), c.length_ms);
    EXPECT_EQ(Walk(c.file, 1000), c.length_ms) << "read in short pieces";
  }
}

// A file that ends sooner than its stated size (it shrank while read) is
// walked as far as it goes.
TEST(Mp3LengthTest, WalkStopsWhereTheFileEnds) {
  const Bytes file = Frames(kStereo160, kFrame160, 300);
  const auto length = Mp3FramesLength(file.size() * 2, [&](std::uint64_t offset, std::span<std::uint8_t> into) {
    if (offset >= file.size()) return std::size_t{0};
    const std::size_t n = std::min(into.size(), file.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), file.data() + offset, n);
    return n;
  });
  EXPECT_EQ(length, FramesMs(300));
}

}  // namespace
}  // namespace platform
