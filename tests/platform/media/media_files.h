#pragma once
// Short media files that the tests make themselves, and waiting helpers.
#include <filesystem>
#include <functional>
#include <string>

namespace media_testing {

// A 16-bit mono WAV of a soft 440 Hz tone, written byte by byte.
void WriteToneWav(const std::filesystem::path& file, int milliseconds, int rate = 22050);

// Runs a GStreamer pipeline description, with "{out}" standing for the output
// file, to its end. Returns false (with a test failure) when it failed.
bool EncodeWithGstreamer(std::string description, const std::filesystem::path& file);

// Polls `done` every 10 ms until it holds or `timeout_ms` have passed.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms);

// Milliseconds since an arbitrary start.
long long NowMs();

}  // namespace media_testing
