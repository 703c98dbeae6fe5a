#pragma once
#include <filesystem>

namespace testing_support {

// A 16-bit mono WAV of a soft 440 Hz tone, written byte by byte.
void WriteToneWav(const std::filesystem::path& file, int milliseconds, int rate = 22050);

}  // namespace testing_support
