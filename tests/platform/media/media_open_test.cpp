// Opening media: the formats that must play, the file names the back end
// takes (always local files, any case), and what fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "media_files.h"
#include "platform/media/media_device.h"
#include "platform/errors.h"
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
    } catch (const EMediaError& e) {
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

// The reasons are said in plain words: the person sees them in the box.
TEST_F(MediaOpenTest, WhatCannotPlayRaisesItsReasonInPlainWords) {
  dir_.Write("notes.txt", std::string("These are not sounds.\n"));
  dir_.Write("empty.wav", std::string());
  dir_.Write("noise.mp3", std::string(4096, '\x5A'));
  dir_.Write("cut.wav", std::string("RIFF\x24\x10\x00\x00WAVEfmt ", 16));
  std::filesystem::create_directories(dir_.path() / "folder.wav");
  const std::pair<const char*, const char*> cases[] = {
      {"missing.wav", "the file does not exist"},
      {"folder.wav", "the file does not exist"},
      {"notes.txt", "it is not a media file"},
      {"empty.wav", "the file is empty"},
      {"noise.mp3", "it is not a media file"},
      {"cut.wav", nullptr},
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
      "music/Tone.wav",
      "./music/Tone.wav",
      "MUSIC\\tone.WAV",
      "Музыка.wav",
      "музыка.WAV",
      "ÉTÉ.WAV",
      "a #1 100%;?.wav",
  };
  for (const char* name : cases) {
    std::unique_ptr<MediaDevice> device;
    try {
      device = system_->Open(name);
    } catch (const EMediaError& e) {
      ADD_FAILURE() << name << ": " << e.what();
      continue;
    }
    EXPECT_EQ(device->Length(), 1500) << name;
  }
}

}  // namespace
}  // namespace platform
