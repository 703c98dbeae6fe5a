// Runs the benchmarks side by side and prints one table:
//   first frame: the player (demo skin, splash 0) against a bare SDL window;
//   playback: CPU time per minute of steady playback and peak memory of the
//   player playing a file, against gst-play-1.0 with a synchronised fake
//   sink; idle CPU; the time skin-tool takes to render every state of the
//   demo skin into PNGs; the time to open a file of each format; the peak
//   memory of the player showing the largest window a player.ini can ask for.
// Usage: bench_driver APP_DIR BENCH_BIN_DIR WORK_DIR [start]
// ("start" measures only the rows of the start: first frame and menus).
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& dir, int* out_fd) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd) {
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  }
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  if (posix_spawnp(&pid, copy[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (out_fd) {
    close(fds[1]);
    *out_fd = fds[0];
  }
  return pid;
}

std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return out;
}

struct FrameRun {
  double ms = -1;      // from spawn to the frame the program reports
  double peak_mb = 0;  // the program's peak resident size up to then
};

FrameRun TimeToFrame(const std::string& program, const std::string& dir) {
  int fd = -1;
  const double start = NowMs();
  const pid_t pid = Spawn({program}, dir, &fd);
  if (pid < 0) return {};
  const std::string out = ReadAll(fd);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (out.empty()) return {};
  return {std::atof(out.c_str()) - start, usage.ru_maxrss / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

// Medians of `runs` starts of the first-frame player in `dir`, alternating
// with nothing else so that the figures of one row are comparable.
FrameRun MedianFrame(const fs::path& dir, int runs) {
  std::vector<double> ms, mb;
  for (int i = 0; i < runs; ++i) {
    const FrameRun run = TimeToFrame((dir / "bench_first_frame").string(), dir.string());
    ms.push_back(run.ms);
    mb.push_back(run.peak_mb);
  }
  return {Median(ms), Median(mb)};
}

void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file);
  for (const auto& line : lines) out << line << "\n";
}

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

struct ProcessUsage {
  double cpu_ms = 0;     // user + system
  long peak_rss_kb = 0;  // VmHWM
  long wakeups = 0;      // voluntary context switches
};

ProcessUsage Usage(pid_t pid) {
  ProcessUsage usage;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close_paren = text.rfind(')');
  if (close_paren != std::string::npos) {
    std::istringstream fields(text.substr(close_paren + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
      if (index == 14) utime = std::atol(field.c_str());
      if (index == 15) {
        stime = std::atol(field.c_str());
        break;
      }
    }
    usage.cpu_ms = (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) usage.peak_rss_kb = std::atol(line.c_str() + 6);
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.wakeups = std::atol(line.c_str() + 24);
  }
  return usage;
}

bool Run(const std::vector<std::string>& args, const std::string& dir = "") {
  const pid_t pid = Spawn(args, dir, nullptr);
  if (pid < 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Output(const std::vector<std::string>& args) {
  int fd = -1;
  const pid_t pid = Spawn(args, "", &fd);
  if (pid < 0) return "";
  std::string out = ReadAll(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// Twelve JPEG pictures of 200x56 (a menu item's size), made by ImageMagick
// from fractal noise so that they compress like drawn buttons rather than
// flat colour; the menu names 1,389 files, copies of these.
constexpr int kMenuPictureKinds = 12;

bool MakeMenuPictures(const fs::path& folder) {
  fs::create_directories(folder);
  std::vector<std::string> args = {"convert", "-seed", "7", "-size", "200x56"};
  for (int i = 0; i < kMenuPictureKinds; ++i) args.push_back("plasma:");
  for (const char* word : {"-quality", "85", "+adjoin"}) args.push_back(word);
  args.push_back((folder / "kind-%d.jpg").string());
  if (!Run(args)) return false;
  for (int i = 0; i < 1389; ++i) {
    const fs::path kind = folder / ("kind-" + std::to_string(i % kMenuPictureKinds) + ".jpg");
    if (!fs::copy_file(kind, folder / ("item-" + std::to_string(i) + ".jpg"), fs::copy_options::overwrite_existing)) {
      return false;
    }
  }
  return true;
}

// The pairs of an item whose pictures are the next three files.
std::string MenuItem(const fs::path& pictures, int& next, int left, int top, const std::string& music) {
  std::string text;
  const char* const keys[] = {"pict1", "pict2", "pict3"};
  for (const char* key : keys)
    text += std::string(key) + "=" + (pictures / ("item-" + std::to_string(next++) + ".jpg")).string() + ";";
  return text + "music=" + music + ";left=" + std::to_string(left) + ";top=" + std::to_string(top) + ";";
}

std::string OneItemMenu(const fs::path& pictures) {
  int next = 0;
  return "pict1=;pict2=;pict3=;music=;left=0;top=0;[" + MenuItem(pictures, next, 40, 76, "tone.wav") + "]";
}

std::string BigMenu(const fs::path& pictures) {
  int next = 0;
  std::string text = MenuItem(pictures, next, 0, 0, "");
  for (int level = 0; level < 21; ++level) {
    text += "[" + MenuItem(pictures, next, 40 + 180 * (level % 3), 20 + 50 * (level / 3), "");
    for (int item = 0; item < 21; ++item) {
      text += "[" + MenuItem(pictures, next, 40 + 180 * (item % 3), 20 + 50 * (item / 3), "tone.wav") + "]";
    }
    text += "]";
  }
  return text;
}

// A player folder that runs the first-frame player with `menu`: its own
// executable and tree.ini, the rest linked to the demo's.
bool MakeMenuFolder(const fs::path& demo, const fs::path& folder, const std::string& menu) {
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(demo)) {
    const std::string name = entry.path().filename().string();
    if (name == "tree.ini") continue;
    if (name == "bench_first_frame") {
      // A link of its own (the player's folder is the one it was started
      // from), not a copy: 17 MB more written just before the runs would be
      // written back to disk during them.
      std::error_code linked;
      fs::create_hard_link(entry.path(), folder / name, linked);
      if (linked) fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
    } else if (name == "player.ini") {
      fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
    } else {
      fs::create_symlink(fs::absolute(entry.path()), folder / name);
    }
  }
  std::ofstream(folder / "menu.txt") << menu;
  return Run({(demo / "menu-coder").string(), "encode", "menu.txt", "tree.ini"}, folder.string());
}

struct Track {
  std::string file;
  std::string encoder;  // gst-launch elements after the raw tone
};

}  // namespace

int main(int argc, char** argv) {
  const bool start_only = argc == 5 && std::string(argv[4]) == "start";
  if (argc != 4 && !start_only) {
    std::fprintf(stderr, "usage: %s APP_DIR BENCH_BIN_DIR WORK_DIR [start]\n", argv[0]);
    return 2;
  }
  const fs::path app = argv[1];
  const fs::path bin = argv[2];
  const fs::path work = argv[3];
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(app, work / "app", fs::copy_options::recursive);
  auto lines = ReadLines(work / "app" / "player.ini");
  if (lines.size() < 69) {
    std::fprintf(stderr, "the demo player.ini is short\n");
    return 1;
  }
  lines[0] = "0";
  WriteLines(work / "app" / "player.ini", lines);
  fs::copy_file(bin / "bench_first_frame", work / "app" / "bench_first_frame", fs::copy_options::overwrite_existing);

  constexpr int kRuns = 15;
  std::vector<double> bare, player;
  for (int i = 0; i < kRuns; ++i) {
    bare.push_back(TimeToFrame((bin / "bench_bare_window").string(), "").ms);
    player.push_back(TimeToFrame((work / "app" / "bench_first_frame").string(), (work / "app").string()).ms);
  }
  const double bare_ms = Median(bare);
  const double player_ms = Median(player);
  std::printf("%-44s %12s %12s %8s %8s\n", "measure", "player", "baseline", "ratio", "target");
  std::printf("%-44s %12.1f %12.1f %8.2f %8s\n", "first frame, ms from start (median of 15)", player_ms, bare_ms,
              player_ms / bare_ms, "<= 1.25");

  // Start with a big menu: 21 levels of 21 items below the root, 462 items
  // and 1,389 JPEG pictures, against a menu of one item. Each folder holds
  // its own copy of the player, whose folder is that of its executable.
  const fs::path pictures = work / "menu-pictures";
  if (!MakeMenuPictures(pictures)) {
    std::fprintf(stderr, "cannot make the menu pictures\n");
    return 1;
  }
  const fs::path one_item = work / "menu-1";
  const fs::path big = work / "menu-462";
  if (!MakeMenuFolder(work / "app", one_item, OneItemMenu(pictures)) ||
      !MakeMenuFolder(work / "app", big, BigMenu(pictures))) {
    std::fprintf(stderr, "cannot code the bench menus\n");
    return 1;
  }
  // One start of each first, uncounted: the first start of a fresh copy of
  // the player reads pictures and libraries no start before it has read.
  MedianFrame(one_item, 1);
  MedianFrame(big, 1);
  std::vector<double> small_ms, small_mb, big_ms, big_mb, over_ms;
  for (int i = 0; i < 9; ++i) {
    const FrameRun small_run = MedianFrame(one_item, 1);
    const FrameRun big_run = MedianFrame(big, 1);
    small_ms.push_back(small_run.ms);
    small_mb.push_back(small_run.peak_mb);
    big_ms.push_back(big_run.ms);
    big_mb.push_back(big_run.peak_mb);
    over_ms.push_back(big_run.ms - small_run.ms);
  }
  std::printf("%-44s %12.1f %12.1f %8.2f %8s\n", "start, 462-item menu, ms (median of 9)", Median(big_ms),
              Median(small_ms), Median(big_ms) / Median(small_ms), "<= 100");
  // What the big menu itself costs. The goal of 100 ms was set where the
  // 1-item menu started in 18.5 ms, leaving 81.5 ms for the menu; here a bare
  // window alone takes several times that, so only the difference compares.
  // Each difference is of a pair of starts run back to back.
  std::printf("%-44s %12.1f %12s %8s %8s\n", "start, 462-item menu, ms over the 1-item menu", Median(over_ms), "", "",
              "<= 81");
  std::printf("%-44s %12.1f %12.1f %8.2f %8s\n", "start, 462-item menu, peak MB (1,389 JPEGs)", Median(big_mb),
              Median(small_mb), Median(big_mb) / Median(small_mb), "<= 40");
  if (start_only) return 0;

  // skin-tool render: the whole command, drawing and PNG writing, from the
  // folder the player starts in.
  std::vector<double> render;
  for (int i = 0; i < 5; ++i) {
    const auto began = std::chrono::steady_clock::now();
    if (!Run({(work / "app" / "skin-tool").string(), "render", ".", (work / "states").string()},
             (work / "app").string())) {
      std::fprintf(stderr, "skin-tool render failed on the demo\n");
      return 1;
    }
    render.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
  }
  std::printf("%-44s %12.1f %12s %8s %8s\n", "skin-tool render of the demo, ms (median of 5)", Median(render), "", "",
              "< 1000");

  // Playback: a menu of four leaves, the same tone as WAV, FLAC, OGG and MP3.
  // CPU is measured over the steady middle of each piece, from kLeadIn
  // seconds after it starts to kLeadIn seconds before its end, for both
  // programs alike, so that opening a file does not count as playing it.
  constexpr int kSeconds = 30;
  constexpr int kLeadIn = 3;
  constexpr int kWindow = kSeconds - 2 * kLeadIn;
  constexpr int kTracks = 4;
  const Track tracks[kTracks] = {
      {"tone.wav", "wavenc"},
      {"tone.flac", "flacenc"},
      {"tone.ogg", "vorbisenc ! oggmux"},
      {"tone.mp3", "lamemp3enc target=bitrate bitrate=128 ! id3v2mux"},
  };
  const fs::path media = work / "app" / "bench-media";
  fs::create_directories(media);
  for (const Track& track : tracks) {
    std::vector<std::string> args = {"gst-launch-1.0",
                                     "-q",
                                     "audiotestsrc",
                                     "wave=ticks",
                                     "num-buffers=" + std::to_string(kSeconds * 44100 / 1024),
                                     "samplesperbuffer=1024",
                                     "!",
                                     "audio/x-raw,rate=44100,channels=2",
                                     "!",
                                     "audioconvert",
                                     "!"};
    std::istringstream encoder(track.encoder);
    for (std::string word; encoder >> word;) args.push_back(word);
    args.push_back("!");
    args.push_back("filesink");
    args.push_back("location=" + (media / track.file).string());
    if (!Run(args)) {
      std::fprintf(stderr, "cannot make %s\n", track.file.c_str());
      return 1;
    }
  }
  std::string menu = "pict1=;pict2=;pict3=;music=;left=0;top=0;";
  for (int i = 0; i < kTracks; ++i) {
    menu +=
        "[pict1=skin/menu_chords_n.bmp;pict2=skin/menu_chords_h.bmp;pict3=skin/menu_chords_s.bmp;music=bench-media/" +
        tracks[i].file + ";left=40;top=" + std::to_string(76 + 52 * i) + ";]";
  }
  std::ofstream(work / "app" / "bench-menu.txt") << menu;
  if (!Run({(work / "app" / "menu-coder").string(), "encode", "bench-menu.txt", "tree.ini"}, (work / "app").string())) {
    std::fprintf(stderr, "cannot code the bench menu\n");
    return 1;
  }

  const pid_t player_pid = Spawn({(work / "app" / "player").string()}, (work / "app").string(), nullptr);
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    SleepMs(100);
    std::istringstream ids(
        Output({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(player_pid), "--name", ""}));
    for (std::string id; std::getline(ids, id);) {
      const std::string geometry = Output({"xdotool", "getwindowgeometry", id});
      if (geometry.find("612x393") != std::string::npos) window = id;
    }
  }
  if (window.empty()) {
    kill(player_pid, SIGKILL);
    std::fprintf(stderr, "the player's window did not appear\n");
    return 1;
  }
  SleepMs(500);
  const ProcessUsage idle_start = Usage(player_pid);
  SleepMs(5000);
  const ProcessUsage idle_end = Usage(player_pid);

  double player_cpu[kTracks] = {};
  for (int i = 0; i < kTracks; ++i) {
    Run({"xdotool", "mousemove", "--window", window, "60", std::to_string(90 + 52 * i), "click", "1"});
    SleepMs(kLeadIn * 1000);
    const ProcessUsage before = Usage(player_pid);
    SleepMs(kWindow * 1000);
    player_cpu[i] = Usage(player_pid).cpu_ms - before.cpu_ms;
    SleepMs(kLeadIn * 1000 + 500);
  }
  const ProcessUsage after = Usage(player_pid);
  kill(player_pid, SIGTERM);
  waitpid(player_pid, nullptr, 0);

  double engine_cpu[kTracks] = {};
  long engine_peak_rss_kb = 0;
  for (int i = 0; i < kTracks; ++i) {
    const pid_t pid = Spawn(
        {"gst-play-1.0", "-q", "--no-interactive", "--audiosink=fakesink sync=true", (media / tracks[i].file).string()},
        "", nullptr);
    SleepMs(kLeadIn * 1000);
    const ProcessUsage before = Usage(pid);
    SleepMs(kWindow * 1000);
    const ProcessUsage end = Usage(pid);
    engine_cpu[i] = end.cpu_ms - before.cpu_ms;
    engine_peak_rss_kb = std::max(engine_peak_rss_kb, end.peak_rss_kb);
    waitpid(pid, nullptr, 0);
  }
  const double per_minute = 60.0 / kWindow;
  for (int i = 0; i < kTracks; ++i) {
    const std::string name = "playback CPU, ms per minute (" + tracks[i].file.substr(5) + ")";
    std::printf("%-44s %12.0f %12.0f %8.2f %8s\n", name.c_str(), player_cpu[i] * per_minute, engine_cpu[i] * per_minute,
                player_cpu[i] / engine_cpu[i], "<= 0.6");
  }
  std::printf("%-44s %12.1f %12.1f %8.2f %8s\n", "peak RSS while playing, MB", after.peak_rss_kb / 1024.0,
              engine_peak_rss_kb / 1024.0, static_cast<double>(after.peak_rss_kb) / engine_peak_rss_kb, "<= 20 MB");
  std::printf("%-44s %12.1f %12s %8s %8s\n", "idle CPU, ms per minute", (idle_end.cpu_ms - idle_start.cpu_ms) * 12, "",
              "", "~0");
  std::printf("%-44s %12ld %12s %8s %8s\n", "idle wake-ups in 5 s", idle_end.wakeups - idle_start.wakeups, "", "",
              "~0");

  // Open time per format, in a program of its own so that its GStreamer
  // start does not count.
  std::istringstream opens(Output({(bin / "bench_media_open").string(), (work / "open").string()}));
  for (std::string format; opens >> format;) {
    double ms = -1;
    opens >> ms;
    const std::string name = "open " + format + ", ms to playing (median of 7)";
    std::printf("%-44s %12.1f %12s %8s %8s\n", name.c_str(), ms, "", "", "<= 30");
  }

  // The largest window a player.ini can ask for, its splash shown as large.
  const fs::path large = work / "large";
  fs::copy(app, large, fs::copy_options::recursive);
  auto large_lines = ReadLines(large / "player.ini");
  large_lines[0] = "1500";
  large_lines[67] = "40836";
  large_lines[68] = "61612";
  WriteLines(large / "player.ini", large_lines);
  const pid_t large_pid = Spawn({(large / "player").string()}, large.string(), nullptr);
  bool large_shown = false;
  for (int i = 0; i < 100 && !large_shown; ++i) {
    SleepMs(100);
    large_shown =
        !Output({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(large_pid), "--name", ""}).empty();
  }
  SleepMs(4000);  // the splash and the main window again
  const ProcessUsage large_usage = Usage(large_pid);
  kill(large_pid, SIGTERM);
  waitpid(large_pid, nullptr, 0);
  std::printf("%-44s %12.1f %12s %8s %8s\n", "peak RSS, 40836 x 61612 window, MB",
              large_shown ? large_usage.peak_rss_kb / 1024.0 : -1.0, "", "", "<= 300");
  return 0;
}
