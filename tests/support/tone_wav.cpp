/*
 * Builds a WAV in memory, chunk names through PutTag and numbers low byte first through PutLe,
 * then writes it to disk in one call.
 */
#include "support/tone_wav.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace testing_support {
namespace {

void PutLe(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

void WriteToneWav(const std::filesystem::path& file, int milliseconds, int rate) {
  // Multiplied in 64 bits, as 22050 Hz times 100000 ms passes the int range; 500 ms gives 11025
  // samples.
  const std::uint32_t samples = static_cast<std::uint32_t>(static_cast<long long>(rate) * milliseconds / 1000);
  const std::uint32_t data_bytes = samples * 2;
  std::vector<char> out;
  PutTag(out, "RIFF");
  // 36 is 4 bytes for WAVE, 24 for the format chunk with its header and 8 for the data chunk's
  // header.
  PutLe(out, 36 + data_bytes, 4);  // size of all that follows
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);        // format chunk size
  PutLe(out, 1, 2);         // PCM
  PutLe(out, 1, 2);         // mono
  PutLe(out, rate, 4);      // samples per second
  PutLe(out, rate * 2, 4);  // bytes per second
  PutLe(out, 2, 2);         // block align
  PutLe(out, 16, 2);        // bits per sample
  PutTag(out, "data");
  PutLe(out, data_bytes, 4);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double value = 6000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate);
    // Negative samples go out in two's complement: -2 becomes FE FF.
    PutLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value))), 2);
  }
  std::ofstream(file, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace testing_support
