#pragma once
// Short media files that the tests make themselves, and waiting helpers.
#include <filesystem>
#include <functional>
#include <string>

#include "support/tone_wav.h"

namespace media_testing {

using testing_support::WriteToneWav;

// Runs a GStreamer pipeline description, with "{out}" standing for the output
// file, to its end. Returns false (with a test failure) when it failed.
bool EncodeWithGstreamer(std::string description, const std::filesystem::path& file);

// Polls `done` every 10 ms until it holds or `timeout_ms` have passed.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms);

// Milliseconds since an arbitrary start.
long long NowMs();

}  // namespace media_testing
