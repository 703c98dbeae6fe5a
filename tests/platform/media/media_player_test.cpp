// MediaPlayer over the real back end: the messages without an open media,
// and auto-rewind at the end of the media.
#include "platform/media/media_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "media_files.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace platform {
namespace {

using media_testing::WaitUntil;

class MediaPlayerTest : public ::testing::Test {
 protected:
  // The tone lasts 1500 ms, and the positions used by the tests below are chosen against that
  // length.
  void SetUp() override { media_testing::WriteToneWav(wav_, 1500); }

  void OpenTone() { player_.Open(wav_.string()); }

  // Seeking to 1300 leaves about 200 ms of the tone to play in real time, well inside the 3000 ms
  // wait. A failed ASSERT returns from this helper only, so the calling test still runs its
  // remaining lines.
  void PlayToTheEnd() {
    player_.Seek(1300);
    player_.Play();
    ASSERT_TRUE(WaitUntil([&] { return !player_.IsPlaying(); }, 3000));
    ASSERT_EQ(player_.Position(), player_.Length());
  }

  // Declaration order matters: wav_ is built from dir_ and player_ from *system_. Destruction runs
  // in reverse, so the player goes before its system and the directory goes last.
  testing_support::TempDir dir_;
  const std::filesystem::path wav_ = dir_.path() / "tone.wav";
  std::unique_ptr<MediaSystem> system_ = CreateGstMediaSystem();
  MediaPlayer player_{*system_};
};

struct Operation {
  const char* name;
  std::function<void(MediaPlayer&)> run;
};

// Play, Stop, Seek and Length must throw the exact message, while the state queries and Close must
// answer without throwing.
void ExpectNoDeviceOpen(MediaPlayer& player) {
  const Operation operations[] = {
      {"Play", [](MediaPlayer& p) { p.Play(); }},
      {"Stop", [](MediaPlayer& p) { p.Stop(); }},
      {"Seek", [](MediaPlayer& p) { p.Seek(0); }},
      {"Length", [](MediaPlayer& p) { p.Length(); }},
  };
  for (const auto& operation : operations) {
    try {
      operation.run(player);
      // Reached only when the call returned normally. The failure is not fatal, so the remaining
      // operations are still tried.
      ADD_FAILURE() << operation.name << " did not fail";
    } catch (const MediaError& e) {
      EXPECT_STREQ(e.what(), "No MCI device open") << operation.name;
    }
  }
  EXPECT_EQ(player.Position(), 0);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.IsOpen());
  EXPECT_NO_THROW(player.Close());
}

TEST_F(MediaPlayerTest, WithoutMediaOperationsSayNoDeviceOpen) { ExpectNoDeviceOpen(player_); }

TEST_F(MediaPlayerTest, AFailedOpenLeavesNoMediaOpen) {
  OpenTone();
  player_.Play();
  // The tone is still playing here, so a player that kept its earlier media after the failed open
  // would be caught.
  EXPECT_THROW(player_.Open((dir_.path() / "missing.wav").string()), MediaError);
  ExpectNoDeviceOpen(player_);
}

TEST_F(MediaPlayerTest, AfterCloseOperationsSayNoDeviceOpen) {
  OpenTone();
  player_.Close();
  ExpectNoDeviceOpen(player_);
}

TEST_F(MediaPlayerTest, IsPlayingFollowsPlayback) {
  OpenTone();
  EXPECT_FALSE(player_.IsPlaying());
  player_.Play();
  EXPECT_TRUE(player_.IsPlaying());
  player_.Stop();
  EXPECT_FALSE(player_.IsPlaying());
  EXPECT_TRUE(player_.IsOpen());
}

TEST_F(MediaPlayerTest, PlayAtTheEndRewindsAndPlaysAgain) {
  OpenTone();
  PlayToTheEnd();
  player_.Play();
  EXPECT_TRUE(player_.IsPlaying());
  // Without a rewind the position would still be near 1500. After the 200 ms sleep, the range 50
  // to 600 proves movement while allowing for a slow start or a late wake-up.
  EXPECT_LT(player_.Position(), 400);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_GT(player_.Position(), 50);
  EXPECT_LT(player_.Position(), 600);
  EXPECT_TRUE(player_.IsPlaying());
}

TEST_F(MediaPlayerTest, WithoutAutoRewindPlayAtTheEndStaysAtTheEnd) {
  // Set before the open, so the setting has to survive it. The test above never sets it and so
  // relies on rewinding being the default.
  player_.SetAutoRewind(false);
  OpenTone();
  PlayToTheEnd();
  player_.Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(player_.Position(), player_.Length());
  EXPECT_FALSE(player_.IsPlaying());
}

TEST_F(MediaPlayerTest, OpenClosesTheMediaBefore) {
  const auto longer = dir_.path() / "longer.wav";
  // 2000 ms against the tone's 1500 lets Length() show which file is open.
  media_testing::WriteToneWav(longer, 2000);
  OpenTone();
  player_.Play();
  player_.Open(longer.string());
  EXPECT_EQ(player_.Length(), 2000);
  EXPECT_EQ(player_.Position(), 0);
  EXPECT_FALSE(player_.IsPlaying());
  EXPECT_TRUE(player_.IsOpen());
}

}  // namespace
}  // namespace platform
