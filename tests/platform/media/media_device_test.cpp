// The GStreamer back end on a 1.5 s tone, with no audio device: playback runs
// into the silent sink, so every timing here is real time.
#include "platform/media/media_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "media_files.h"
#include "support/test_support.h"

namespace platform {
namespace {

using media_testing::NowMs;
using media_testing::WaitUntil;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class MediaDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    media_testing::WriteToneWav(wav_, 1500);
    device_ = system_->Open(wav_.string());
  }

  // Plays from `from_ms` to the end; the wall time it took.
  long long PlayToTheEnd(int from_ms) {
    device_->Seek(from_ms);
    const long long start = NowMs();
    device_->Play();
    int last = from_ms;
    const bool ended = WaitUntil(
        [&] {
          const int position = device_->Position();
          EXPECT_GE(position, last) << "position went back";
          EXPECT_LE(position, device_->Length());
          last = position;
          return !device_->IsPlaying();
        },
        5000);
    EXPECT_TRUE(ended) << "still playing long after the end";
    return NowMs() - start;
  }

  testing_support::TempDir dir_;
  const std::filesystem::path wav_ = dir_.path() / "tone.wav";
  std::unique_ptr<MediaSystem> system_ = CreateGstMediaSystem();
  std::unique_ptr<MediaDevice> device_;
};

TEST_F(MediaDeviceTest, OpensAtTheStartWithItsLengthWithoutPlaying) {
  EXPECT_EQ(device_->Length(), 1500);
  EXPECT_EQ(device_->Position(), 0);
  EXPECT_FALSE(device_->IsPlaying());
  SleepMs(150);
  EXPECT_EQ(device_->Position(), 0);
}

TEST_F(MediaDeviceTest, PlaysInRealTimeWithoutAnAudioDevice) {
  const long long start = NowMs();
  device_->Play();
  EXPECT_TRUE(device_->IsPlaying());
  SleepMs(400);
  const int position = device_->Position();
  const long long elapsed = NowMs() - start;
  EXPECT_GT(position, 100) << "playback does not advance";
  // A sink that does not keep time would be at the end already.
  EXPECT_LE(position, elapsed + 40) << "playback runs faster than real time";
  EXPECT_TRUE(device_->IsPlaying());
}

// The sound goes out in segments of a fifth of a second, but the position
// follows the clock between them: the thumb and the time must not move in
// jumps.
TEST_F(MediaDeviceTest, ThePositionFollowsTheClockBetweenSegments) {
  device_->Play();
  const long long start = NowMs();
  long long last_at = start;
  int last = device_->Position();
  int moves = 0;
  while (NowMs() - start < 1500 && last < 800) {
    SleepMs(10);
    const long long now = NowMs();
    const int position = device_->Position();
    EXPECT_LE(position - last, now - last_at + 60) << "the position jumped at " << position;
    if (position != last) ++moves;
    last = position;
    last_at = now;
  }
  EXPECT_GE(moves, 10) << "the position moves in steps";
}

TEST_F(MediaDeviceTest, StopKeepsThePositionAndPlayGoesOnFromIt) {
  device_->Play();
  SleepMs(300);
  device_->Stop();
  EXPECT_FALSE(device_->IsPlaying());
  const int stopped_at = device_->Position();
  EXPECT_GT(stopped_at, 100);
  SleepMs(200);
  EXPECT_EQ(device_->Position(), stopped_at);

  device_->Play();
  EXPECT_GE(device_->Position(), stopped_at) << "play started from elsewhere";
  SleepMs(200);
  EXPECT_GT(device_->Position(), stopped_at + 50);
  EXPECT_LT(device_->Position(), stopped_at + 600);
}

TEST_F(MediaDeviceTest, SeekIsExactClampedAndDoesNotPlay) {
  const std::pair<int, int> cases[] = {
      {777, 777}, {1, 1}, {0, 0}, {1499, 1499}, {1500, 1500}, {-5, 0}, {99999, 1500}, {333, 333},
  };
  for (const auto& [target, expected] : cases) {
    device_->Seek(target);
    EXPECT_EQ(device_->Position(), expected) << "seek to " << target;
    EXPECT_FALSE(device_->IsPlaying()) << "seek to " << target;
  }
  SleepMs(150);
  EXPECT_EQ(device_->Position(), 333);
}

TEST_F(MediaDeviceTest, SeekWhilePlayingHoldsThereUntilPlay) {
  device_->Play();
  SleepMs(100);
  device_->Seek(900);
  EXPECT_FALSE(device_->IsPlaying());
  EXPECT_EQ(device_->Position(), 900);
  device_->Play();
  // Right after play the pipeline is changing state; the answer must still
  // be the position sought, not 0.
  EXPECT_GE(device_->Position(), 900);
  SleepMs(200);
  EXPECT_GT(device_->Position(), 950);
}

TEST_F(MediaDeviceTest, AtTheEndThePositionIsExactlyTheLength) {
  const long long took = PlayToTheEnd(1200);
  EXPECT_GE(took, 250) << "the end came sooner than real time allows";
  EXPECT_EQ(device_->Position(), device_->Length());
  EXPECT_FALSE(device_->IsPlaying());
  SleepMs(100);
  EXPECT_EQ(device_->Position(), 1500);

  // Play at the end has nothing to play and stays there.
  device_->Play();
  EXPECT_FALSE(device_->IsPlaying());
  EXPECT_EQ(device_->Position(), 1500);
}

TEST_F(MediaDeviceTest, SeekToTheStartAfterTheEndPlaysAgain) {
  PlayToTheEnd(1300);
  device_->Seek(0);
  EXPECT_FALSE(device_->IsPlaying());
  SleepMs(100);
  EXPECT_EQ(device_->Position(), 0) << "the seek started playback";
  device_->Play();
  SleepMs(200);
  EXPECT_TRUE(device_->IsPlaying());
  EXPECT_GT(device_->Position(), 50);
  EXPECT_LT(device_->Position(), 600);
  // And it reaches the end a second time.
  PlayToTheEnd(1350);
  EXPECT_EQ(device_->Position(), 1500);
}

TEST_F(MediaDeviceTest, SeekingBackBeforeTheEndLeavesTheEnd) {
  PlayToTheEnd(1400);
  device_->Seek(1000);
  EXPECT_EQ(device_->Position(), 1000);
  device_->Play();
  EXPECT_TRUE(device_->IsPlaying());
}

TEST_F(MediaDeviceTest, ClosingWhilePlayingIsCleanAndTheFileOpensAgain) {
  device_->Play();
  SleepMs(100);
  device_.reset();
  device_ = system_->Open(wav_.string());
  EXPECT_EQ(device_->Length(), 1500);
  device_->Play();
  SleepMs(50);
}

TEST_F(MediaDeviceTest, TwoMediaOpenAtOnceRunIndependently) {
  auto second = system_->Open(wav_.string());
  second->Seek(1000);
  device_->Play();
  SleepMs(150);
  EXPECT_EQ(second->Position(), 1000);
  EXPECT_FALSE(second->IsPlaying());
  EXPECT_TRUE(device_->IsPlaying());
}

}  // namespace
}  // namespace platform
