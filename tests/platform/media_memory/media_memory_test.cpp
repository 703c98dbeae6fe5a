// Long sessions: opening, playing and closing media again and again, and
// failing to open, must leave the process's memory where it was. A program of
// its own, so that no other test has started threads before the first open.
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdio.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/errors.h"
#include "platform/media/media_device.h"
#include "support/test_support.h"
#include "support/tone_wav.h"

namespace platform {
namespace {

// How many heaps (arenas) glibc's allocator keeps, from its own report.
[[maybe_unused]] int HeapCount() {
  char* report = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&report, &size);
  if (!stream) return -1;
  malloc_info(0, stream);
  fclose(stream);
  const std::string text(report, size);
  free(report);
  int count = 0;
  for (auto at = text.find("<heap nr="); at != std::string::npos; at = text.find("<heap nr=", at + 1)) ++count;
  return count;
}

bool PlaysPast(MediaDevice& device, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (device.Position() < ms) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Every pipeline's streaming threads are new threads. Had each its own heap,
// as glibc gives new threads by default, their freed pages would stay with
// the process and a session of a few hours would creep up by megabytes while
// the live heap stayed the same.
// Under LeakSanitizer the same rounds show that nothing of a pipeline, a
// failed one included, outlives its close.
TEST(MediaMemoryTest, PipelinesOpenedAndClosedOverAndOverShareOneHeap) {
  testing_support::TempDir dir;
  const auto tone = dir.path() / "tone.wav";
  testing_support::WriteToneWav(tone, 1500);
  const auto broken = dir.Write("broken.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
  UseOneMallocArena();  // as the player's main() does
  auto system = CreateGstMediaSystem();
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    {
      auto device = system->Open(tone.string());
      device->Play();
      EXPECT_TRUE(PlaysPast(*device, 100));
      device->Seek(700);
      device->Stop();
    }
    EXPECT_THROW(system->Open(broken.string()), MediaError);
  }
#if !defined(__SANITIZE_ADDRESS__)  // its allocator stands in for glibc's
  EXPECT_EQ(HeapCount(), 1);
#endif
}

}  // namespace
}  // namespace platform
