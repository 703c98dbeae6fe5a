// Decodes picture files with the player's loader and with ImageMagick
// (`convert`), and compares the two pixel for pixel:
//   bench_raster_compare FILE...
//   bench_raster_compare - < NAMES   (NUL-separated, as find -print0 writes)
// Prints a line for each file that differs or that only one of them
// decodes, then a count per extension. ImageMagick's alpha is read as the
// player's mask (from 128 up opaque, below it transparent); a GIF is taken
// as its first frame on the logical screen; of an icon's images the one the
// same size as the player's picture is compared. Exits 1 when some file
// differs or is refused by the player only.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics/picture_loader.h"

extern char** environ;

namespace {

using platform::Picture;

// The standard output of `argv`; nullopt when it fails.
std::optional<std::string> Capture(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (!failed) {
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (failed) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// A PAM image (what `convert ... pam:-` writes) in the player's form.
std::optional<Picture> ParsePam(const std::string& pam) {
  std::istringstream in(pam);
  std::string word;
  int depth = 0;
  int maxval = 0;
  Picture picture;
  while (in >> word && word != "ENDHDR") {
    if (word == "WIDTH") in >> picture.width;
    if (word == "HEIGHT") in >> picture.height;
    if (word == "DEPTH") in >> depth;
    if (word == "MAXVAL") in >> maxval;
  }
  in.get();  // the newline after ENDHDR
  const std::size_t start = static_cast<std::size_t>(in.tellg());
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  if (maxval != 255 || depth < 1 || depth > 4 || pam.size() < start + count * depth) return std::nullopt;
  const auto* p = reinterpret_cast<const std::uint8_t*>(pam.data() + start);
  for (std::size_t i = 0; i < count; ++i, p += depth) {
    const bool colour = depth >= 3;
    const std::uint32_t r = p[0], g = colour ? p[1] : p[0], b = colour ? p[2] : p[0];
    const std::uint32_t a = depth == 4 ? p[3] : depth == 2 ? p[1] : 255;
    picture.pixels.push_back(a < 128 ? 0u : platform::kOpaque | (r << 16) | (g << 8) | b);
  }
  return picture;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// ImageMagick's pictures to compare with: every image of an icon, the first
// frame of anything else.
std::vector<Picture> Reference(const std::string& file, const std::string& extension) {
  std::vector<Picture> pictures;
  auto add = [&](const std::string& frame, bool coalesce) {
    // ImageMagick refuses a bitmap whose header gives a wrong file size
    // unless told not to; the player does not read that field.
    std::vector<std::string> argv = {"convert", "-define", "bmp:ignore-filesize=true", frame};
    if (coalesce) argv.push_back("-coalesce");
    argv.insert(argv.end(), {"-depth", "8", "pam:-"});
    if (const auto pam = Capture(argv)) {
      if (auto picture = ParsePam(*pam)) pictures.push_back(std::move(*picture));
    }
  };
  if (extension == "ico") {
    const auto sizes = Capture({"identify", "-format", "x\n", file});
    const long frames = sizes ? std::count(sizes->begin(), sizes->end(), '\n') : 0;
    for (long i = 0; i < frames; ++i) add(file + "[" + std::to_string(i) + "]", false);
  } else {
    add(file + "[0]", extension == "gif");
  }
  return pictures;
}

// -1 when the sizes differ, else how many pixels differ.
long Differing(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

struct Tally {
  int files = 0;
  int same = 0;
  int differ = 0;
  int only_reference = 0;  // refused by the player, decoded by ImageMagick
  int only_player = 0;
  int neither = 0;
  double player_ms = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.size() == 1 && files[0] == "-") {
    files.clear();
    for (std::string name; std::getline(std::cin, name, '\0');) files.push_back(name);
  }
  std::map<std::string, Tally> tallies;
  for (const std::string& file : files) {
    const std::size_t dot = file.rfind('.');
    const std::string extension = Lower(dot == std::string::npos ? "" : file.substr(dot + 1));
    Tally& tally = tallies[extension];
    ++tally.files;

    std::optional<Picture> ours;
    std::string refusal;
    const auto start = std::chrono::steady_clock::now();
    try {
      ours = platform::LoadPictureFile(file);
    } catch (const platform::Exception& e) {
      refusal = e.what();
    }
    tally.player_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const std::vector<Picture> reference = Reference(file, extension);

    if (!ours && reference.empty()) {
      ++tally.neither;
      std::printf("both refuse  %s  (%s)\n", file.c_str(), refusal.c_str());
    } else if (!ours) {
      ++tally.only_reference;
      std::printf("REFUSED      %s  (%s)\n", file.c_str(), refusal.c_str());
    } else if (reference.empty()) {
      ++tally.only_player;
      std::printf("only ours    %s  (%d x %d)\n", file.c_str(), ours->width, ours->height);
    } else {
      long best = -1;
      for (const Picture& picture : reference) {
        const long differing = Differing(*ours, picture);
        if (differing >= 0 && (best < 0 || differing < best)) best = differing;
      }
      if (best == 0) {
        ++tally.same;
      } else {
        ++tally.differ;
        const Picture& first = reference.front();
        if (best < 0) {
          std::printf("DIFFERS      %s  (size %d x %d, ImageMagick %d x %d)\n", file.c_str(), ours->width, ours->height,
                      first.width, first.height);
        } else {
          std::printf("DIFFERS      %s  (%ld of %d x %d pixels)\n", file.c_str(), best, ours->width, ours->height);
        }
      }
    }
  }
  bool bad = false;
  std::printf("\n%-6s %6s %6s %7s %9s %10s %8s %10s\n", "ext", "files", "same", "differ", "refused", "only ours",
              "neither", "ours (ms)");
  for (const auto& [extension, t] : tallies) {
    std::printf("%-6s %6d %6d %7d %9d %10d %8d %10.1f\n", extension.c_str(), t.files, t.same, t.differ,
                t.only_reference, t.only_player, t.neither, t.player_ms);
    bad = bad || t.differ > 0 || t.only_reference > 0;
  }
  return bad ? 1 : 0;
}
