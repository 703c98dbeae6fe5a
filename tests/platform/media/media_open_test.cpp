// Opening media: the formats that must play, the file names the back end
// takes (always local files, any case), and what fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "media_files.h"
#include "platform/errors.h"
#include "platform/media/media_device.h"
#include "support/test_support.h"

namespace platform {
namespace {

using media_testing::WaitUntil;

class MediaOpenTest : public ::testing::Test {
 protected:
  std::string TonePath(const std::string& relative) {
    const auto file = dir_.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    media_testing::WriteToneWav(file, 1500);
    return file.string();
  }

  // The message Open raises, or "" when it opened.
  std::string OpenError(const std::string& name) {
    try {
      system_->Open(name);
      return "";
    } catch (const MediaError& e) {
      return e.what();
    }
  }

  testing_support::TempDir dir_;
  std::unique_ptr<MediaSystem> system_ = CreateGstMediaSystem();
};

// Runs a test with the current folder set to the temporary one.
class MediaOpenInFolderTest : public MediaOpenTest {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

  std::filesystem::path saved_;
};

struct FormatCase {
  const char* file;
  const char* encoder;  // after a 1.5 s mono tone at 44.1 kHz
};

TEST_F(MediaOpenTest, EveryFormatOpensWithItsLengthAndPlaysToTheEnd) {
  const FormatCase cases[] = {
      {"tone.ogg", "audioconvert ! vorbisenc ! oggmux ! filesink location={out}"},
      {"tone.mp3", "audioconvert ! lamemp3enc target=bitrate bitrate=64 ! filesink location={out}"},
      {"cbr.mp3", "audioconvert ! lamemp3enc target=bitrate bitrate=64 cbr=true ! id3v2mux ! filesink location={out}"},
      {"vbr.mp3", "audioconvert ! lamemp3enc target=quality quality=4 ! xingmux ! filesink location={out}"},
      {"tone.flac", "audioconvert ! flacenc ! filesink location={out}"},
      {"tone.opus", "audioconvert ! audioresample ! opusenc ! oggmux ! filesink location={out}"},
  };
  const std::string source =
      "audiotestsrc num-buffers=45 samplesperbuffer=1470 volume=0.2 ! audio/x-raw,rate=44100,channels=1 ! ";
  for (const auto& format : cases) {
    SCOPED_TRACE(format.file);
    const auto file = dir_.path() / format.file;
    if (!media_testing::EncodeWithGstreamer(source + format.encoder, file)) continue;
    auto device = system_->Open(file.string());
    // Encoders pad the end a little; the length still has to be known at once.
    EXPECT_NEAR(device->Length(), 1500, 100);
    device->Seek(777);  // not on a frame or page boundary
    EXPECT_EQ(device->Position(), 777);
    device->Seek(device->Length() - 250);
    device->Play();
    EXPECT_TRUE(WaitUntil([&] { return !device->IsPlaying(); }, 3000));
    EXPECT_EQ(device->Position(), device->Length());
  }
}

TEST_F(MediaOpenTest, MediaWithPicturesOpensAndCloses) {
  const auto file = dir_.path() / "clip.ogv";
  ASSERT_TRUE(media_testing::EncodeWithGstreamer(
      "videotestsrc num-buffers=15 ! video/x-raw,width=32,height=24,framerate=15/1 ! theoraenc ! oggmux "
      "! filesink location={out}",
      file));
  auto device = system_->Open(file.string());
  EXPECT_NEAR(device->Length(), 1000, 100);
  device->Play();
  EXPECT_TRUE(WaitUntil([&] { return device->Position() > 100; }, 2000));
  device.reset();
}

// The title comes from the tags whichever way the media is played: sound
// alone and sound with pictures go through different pipelines.
TEST_F(MediaOpenTest, TitleAndStreamsAreToldForEveryKindOfMedia) {
  struct Case {
    const char* file;
    const char* encoder;  // after a tagged 1 s tone
    MediaDevice::Streams streams;
  };
  const Case cases[] = {
      {"tone.wav", "wavenc ! filesink location={out}", {1, 0}},
      {"tone.flac", "flacenc ! filesink location={out}", {1, 0}},
      {"tone.ogg", "vorbisenc ! oggmux ! filesink location={out}", {1, 0}},
      {"tone.mp3", "lamemp3enc ! id3v2mux ! filesink location={out}", {1, 0}},
      {"clip.ogv",
       "vorbisenc ! oggmux name=mux ! filesink location={out} videotestsrc num-buffers=15 "
       "! video/x-raw,width=32,height=24,framerate=15/1 ! theoraenc ! mux.",
       {1, 1}},
  };
  for (const auto& media : cases) {
    SCOPED_TRACE(media.file);
    const auto file = dir_.path() / media.file;
    if (!media_testing::EncodeWithGstreamer(
            "audiotestsrc num-buffers=30 samplesperbuffer=1470 volume=0.2 ! audio/x-raw,rate=44100,channels=1 "
            "! taginject tags=\"title=Chords\" ! audioconvert ! " +
                std::string(media.encoder),
            file)) {
      continue;
    }
    auto device = system_->Open(file.string());
    EXPECT_EQ(device->Title(), "Chords");
    const MediaDevice::Streams streams = device->StreamCount();
    EXPECT_EQ(streams.audio, media.streams.audio);
    EXPECT_EQ(streams.video, media.streams.video);
    device->Seek(device->Length() - 200);
    device->Play();
    EXPECT_TRUE(WaitUntil([&] { return !device->IsPlaying(); }, 3000));
    EXPECT_EQ(device->Position(), device->Length());
  }
}

// The reasons are said in plain words: the person sees them in the box.
TEST_F(MediaOpenTest, WhatCannotPlayRaisesItsReasonInPlainWords) {
  dir_.Write("notes.txt", std::string("These are not sounds.\n"));
  dir_.Write("empty.wav", std::string());
  dir_.Write("noise.mp3", std::string(4096, '\x5A'));
  dir_.Write("cut.wav", std::string("RIFF\x24\x10\x00\x00WAVEfmt ", 16));
  std::filesystem::create_directories(dir_.path() / "folder.wav");
  const std::pair<const char*, const char*> cases[] = {
      {"missing.wav", "the file does not exist"}, {"folder.wav", "the file does not exist"},
      {"notes.txt", "it is not a media file"},    {"empty.wav", "the file is empty"},
      {"noise.mp3", "it is not a media file"},    {"cut.wav", nullptr},
  };
  for (const auto& [name, message] : cases) {
    const std::string error = OpenError((dir_.path() / name).string());
    if (message) {
      EXPECT_EQ(error, message) << name;
    } else {
      EXPECT_NE(error, "") << name << " opened";
    }
  }
  EXPECT_EQ(OpenError(""), "the file does not exist");
}

TEST_F(MediaOpenTest, UriLookingNamesAreNeverUris) {
  const std::string tone = TonePath("tone.wav");
  const std::string cases[] = {
      "file://" + tone,
      "file:" + tone,
      "http://127.0.0.1:9/x.wav",
  };
  for (const auto& name : cases) EXPECT_EQ(OpenError(name), "the file does not exist") << name;
}

TEST_F(MediaOpenInFolderTest, UriLookingNamesOpenTheLocalFileOfThatName) {
  TonePath("http:/127.0.0.1:9/x.wav");
  EXPECT_EQ(OpenError("http://127.0.0.1:9/x.wav"), "");
}

TEST_F(MediaOpenInFolderTest, NamesAreRelativeAndFoundInAnyCase) {
  TonePath("music/Tone.wav");
  TonePath("Музыка.wav");
  TonePath("Été.wav");
  TonePath("a #1 100%;?.wav");
  const char* cases[] = {
      "music/Tone.wav", "./music/Tone.wav", "MUSIC\\tone.WAV", "Музыка.wav", "музыка.WAV", "ÉTÉ.WAV", "a #1 100%;?.wav",
  };
  for (const char* name : cases) {
    std::unique_ptr<MediaDevice> device;
    try {
      device = system_->Open(name);
    } catch (const MediaError& e) {
      ADD_FAILURE() << name << ": " << e.what();
      continue;
    }
    EXPECT_EQ(device->Length(), 1500) << name;
  }
}

// A named pipe opens on a thread of the media system's own, waiting there
// for its writer, and plays what the writer wrote: the stream is read once,
// so nothing written is lost to a second open.
TEST_F(MediaOpenTest, APipeOpensInTheBackgroundOnceItsWriterComes) {
  const auto tone = dir_.path() / "tone.wav";
  media_testing::WriteToneWav(tone, 1500, 8000);  // small enough for the pipe's buffer
  std::ifstream file(tone, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto pipe = dir_.path() / "pipe.wav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  // Shared with the open, which may outlive a failed test.
  auto outcome = std::make_shared<std::promise<OpenResult>>();
  std::future<OpenResult> opened = outcome->get_future();
  system_->OpenInBackground(pipe.string(), [outcome](OpenResult result) { outcome->set_value(std::move(result)); });
  EXPECT_EQ(opened.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "opened without a writer";

  // The writer comes, writes it all at once and goes before the player reads.
  int fd = -1;
  // Without a reader yet a writer's open fails rather than waiting.
  for (int tries = 0; tries < 100 && fd < 0; ++tries) {
    fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(fd, 0) << "the pipe was never opened for reading";
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);

  ASSERT_EQ(opened.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  OpenResult result = opened.get();
  ASSERT_FALSE(result.error);
  ASSERT_TRUE(result.device);
  result.device->Play();
  EXPECT_TRUE(WaitUntil([&] { return result.device->Position() >= 300; }, 5000)) << "nothing plays";
}

// A system that goes ends its opens first: one waiting for a pipe's writer
// that never comes fails, and its outcome is given before the system has
// gone, so nothing of the open is left running or unfreed.
TEST_F(MediaOpenTest, GoingEndsTheOpensStillWaitingForAWriter) {
  const auto pipe = dir_.path() / "pipe.wav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::atomic<int> failures = 0;  // given on the system's threads
  for (int open = 0; open < 2; ++open) {
    system_->OpenInBackground(pipe.string(), [&failures](OpenResult result) {
      if (result.error && !result.device) ++failures;
    });
  }
  system_.reset();
  EXPECT_EQ(failures, 2);
}

}  // namespace
}  // namespace platform
