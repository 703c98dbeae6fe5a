// Open time per format: the time from asking the media system for a file to
// its playing, median of 7 opens per format after one warm-up open. Makes its
// own 30 s stereo tones with gst-launch-1.0 into WORK_DIR and prints one line
// per format: "<format> <median ms>".
// Usage: bench_media_open WORK_DIR
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/media_device.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Format {
  const char* name;
  const char* file;
  const char* encoder;  // gst-launch elements after the raw tone
};

constexpr Format kFormats[] = {
    {"WAV", "tone.wav", "wavenc"},
    {"FLAC", "tone.flac", "flacenc"},
    {"OGG", "tone.ogg", "vorbisenc ! oggmux"},
    {"Opus", "tone.opus", "audioresample ! opusenc ! oggmux"},
    {"MP3-CBR", "tone-cbr.mp3", "lamemp3enc target=bitrate bitrate=128 cbr=true ! id3v2mux"},
    {"MP3-VBR", "tone-vbr.mp3", "lamemp3enc target=quality quality=4 ! xingmux ! id3v2mux"},
    // Average bitrate without a Xing header: only a full scan tells its length.
    {"MP3-ABR-no-header", "tone-abr.mp3", "lamemp3enc target=bitrate bitrate=128 ! id3v2mux"},
};

bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MakeTone(const Format& format, const fs::path& file) {
  std::vector<std::string> args = {"gst-launch-1.0",
                                   "-q",
                                   "audiotestsrc",
                                   "wave=ticks",
                                   "num-buffers=" + std::to_string(30 * 44100 / 1024),
                                   "samplesperbuffer=1024",
                                   "!",
                                   "audio/x-raw,rate=44100,channels=2",
                                   "!",
                                   "audioconvert",
                                   "!"};
  std::istringstream encoder(format.encoder);
  for (std::string word; encoder >> word;) args.push_back(word);
  args.insert(args.end(), {"!", "filesink", "location=" + file.string()});
  return Run(args);
}

double OpenAndPlayMs(platform::MediaSystem& system, const fs::path& file) {
  const auto began = std::chrono::steady_clock::now();
  auto device = system.Open(file.string());
  device->Play();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  device->Stop();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WORK_DIR\n", argv[0]);
    return 2;
  }
  const fs::path work = argv[1];
  fs::create_directories(work);
  platform::UseOneMallocArena();  // as the player does
  auto system = platform::CreateGstMediaSystem();
  for (const Format& format : kFormats) {
    const fs::path file = work / format.file;
    if (!MakeTone(format, file)) {
      std::fprintf(stderr, "cannot make %s\n", format.file);
      return 1;
    }
    OpenAndPlayMs(*system, file);
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) times.push_back(OpenAndPlayMs(*system, file));
    std::sort(times.begin(), times.end());
    std::printf("%s %.1f\n", format.name, times[times.size() / 2]);
  }
  return 0;
}
