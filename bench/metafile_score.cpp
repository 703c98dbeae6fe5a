// The two steps of bench/metafile-scores that need the player's decoders:
//   metafile_score decode PICTURE OUT.png
//     decodes any picture the player loads into an RGBA PNG and prints its
//     width and height;
//   metafile_score compare REFERENCE.png CANDIDATE.png
//     lays the candidate on the reference (the source SVG's render, with a
//     margin of M pixels on every side) at the whole-pixel shift within the
//     margin where the fewest pixels differ (found coarse, then fine) and
//     prints there:
//       the share of pixels that differ by more than 32 in some channel,
//         both laid over white, on the whole canvas;
//       the same share on the pixels the reference paints wholly opaque (a
//         decoded picture is opaque or transparent, never in between, so
//         the reference's smoothed rim is left to the painted area);
//       the candidate's painted area (alpha >= 128) over the reference's,
//         -1 when the reference paints nothing;
//       the shift (x, y);
//       the first share for the reference's own pixels there, cut to
//         wholly opaque (alpha >= 128) or wholly transparent: the least a
//         picture without partial transparency can reach on the whole
//         canvas;
//   metafile_score cut IN.png OUT.png
//     writes IN with each pixel made wholly opaque (alpha >= 128) or wholly
//     transparent, as a decoded picture's are.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics/picture_loader.h"

namespace {

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // R, G, B, A from the top row
};

bool ReadRgba(const std::string& path, Rgba& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.bytes.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr) != 0;
}

bool WriteRgba(const std::string& path, const Rgba& in) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(in.width);
  image.height = static_cast<png_uint_32>(in.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, in.bytes.data(), 0, nullptr) != 0;
}

int Decode(const std::string& input, const std::string& output) {
  std::ifstream in(input, std::ios::binary);
  const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string extension = input.substr(input.rfind('.') + 1);
  platform::Picture picture;
  try {
    picture = platform::DecodePicture(extension, data);
  } catch (const platform::Exception& e) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), e.what());
    return 1;
  }
  Rgba rgba{picture.width, picture.height, {}};
  for (std::uint32_t pixel : picture.pixels) {
    const bool shown = !picture.has_mask || (pixel >> 24) != 0;
    rgba.bytes.insert(rgba.bytes.end(), {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                         static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(shown ? 255 : 0)});
  }
  if (!WriteRgba(output, rgba)) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("%d %d\n", picture.width, picture.height);
  return 0;
}

int OverWhite(const std::uint8_t* rgba, int channel) { return (rgba[channel] * rgba[3] + 255 * (255 - rgba[3])) / 255; }

struct Scores {
  long differ = 0, opaque = 0, differ_opaque = 0, painted_reference = 0, painted_candidate = 0;
};

// The candidate laid on the reference with its top-left at (dx, dy), every
// `step`-th pixel each way.
Scores Score(const Rgba& reference, const Rgba& candidate, int dx, int dy, int step = 1) {
  Scores s;
  for (int y = 0; y < candidate.height; y += step) {
    for (int x = 0; x < candidate.width; x += step) {
      const std::uint8_t* r = &reference.bytes[(static_cast<std::size_t>(y + dy) * reference.width + x + dx) * 4];
      const std::uint8_t* c = &candidate.bytes[(static_cast<std::size_t>(y) * candidate.width + x) * 4];
      bool differs = false;
      for (int channel = 0; channel < 3; ++channel)
        differs |= std::abs(OverWhite(r, channel) - OverWhite(c, channel)) > 32;
      s.differ += differs;
      if (r[3] == 255) {
        ++s.opaque;
        s.differ_opaque += differs;
      }
      s.painted_reference += r[3] >= 128;
      s.painted_candidate += c[3] >= 128;
    }
  }
  return s;
}

int Compare(const std::string& reference_path, const std::string& candidate_path) {
  Rgba reference, candidate;
  if (!ReadRgba(reference_path, reference) || !ReadRgba(candidate_path, candidate)) {
    std::fprintf(stderr, "cannot read %s or %s\n", reference_path.c_str(), candidate_path.c_str());
    return 1;
  }
  const int margin = (reference.width - candidate.width) / 2;
  if (margin < 0 || reference.width != candidate.width + 2 * margin ||
      reference.height != candidate.height + 2 * margin) {
    std::fprintf(stderr, "sizes do not match: %dx%d and %dx%d\n", reference.width, reference.height, candidate.width,
                 candidate.height);
    return 1;
  }
  // Offsets every four pixels on every fourth pixel first, then every
  // offset near the best of those on every pixel.
  int best_dx = margin, best_dy = margin;
  Scores best;
  best.differ = -1;
  auto search = [&](int x0, int x1, int y0, int y1, int offset_step, int pixel_step) {
    best.differ = -1;
    for (int dy = std::max(0, y0); dy <= std::min(2 * margin, y1); dy += offset_step) {
      for (int dx = std::max(0, x0); dx <= std::min(2 * margin, x1); dx += offset_step) {
        const Scores s = Score(reference, candidate, dx, dy, pixel_step);
        // Ties keep the offset nearest the middle: no shift unless it helps.
        const bool nearer =
            std::abs(dx - margin) + std::abs(dy - margin) < std::abs(best_dx - margin) + std::abs(best_dy - margin);
        if (best.differ < 0 || s.differ < best.differ || (s.differ == best.differ && nearer)) {
          best = s;
          best_dx = dx;
          best_dy = dy;
        }
      }
    }
  };
  search(margin % 4, 2 * margin, margin % 4, 2 * margin, 4, 4);
  search(best_dx - 4, best_dx + 4, best_dy - 4, best_dy + 4, 1, 1);
  Rgba cut{candidate.width, candidate.height, std::vector<std::uint8_t>(candidate.bytes.size())};
  for (int y = 0; y < cut.height; ++y) {
    for (int x = 0; x < cut.width; ++x) {
      const std::uint8_t* r =
          &reference.bytes[(static_cast<std::size_t>(y + best_dy) * reference.width + x + best_dx) * 4];
      std::uint8_t* c = &cut.bytes[(static_cast<std::size_t>(y) * cut.width + x) * 4];
      std::copy(r, r + 3, c);
      c[3] = r[3] >= 128 ? 255 : 0;
    }
  }
  const double pixels = static_cast<double>(candidate.width) * candidate.height;
  std::printf("%.4f %.4f %.4f %d %d %.4f\n", best.differ / pixels,
              best.opaque ? static_cast<double>(best.differ_opaque) / best.opaque : 0.0,
              best.painted_reference ? static_cast<double>(best.painted_candidate) / best.painted_reference : -1.0,
              best_dx - margin, best_dy - margin, Score(reference, cut, best_dx, best_dy).differ / pixels);
  return 0;
}

// Another renderer's picture held to what a decoded picture can show: each
// pixel wholly opaque (alpha >= 128) or wholly transparent.
int Cut(const std::string& input, const std::string& output) {
  Rgba rgba;
  if (!ReadRgba(input, rgba)) {
    std::fprintf(stderr, "cannot read %s\n", input.c_str());
    return 1;
  }
  for (std::size_t i = 3; i < rgba.bytes.size(); i += 4) rgba.bytes[i] = rgba.bytes[i] >= 128 ? 255 : 0;
  if (!WriteRgba(output, rgba)) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "decode") return Decode(args[1], args[2]);
  if (args.size() == 3 && args[0] == "compare") return Compare(args[1], args[2]);
  if (args.size() == 3 && args[0] == "cut") return Cut(args[1], args[2]);
  std::fprintf(stderr,
               "usage: metafile_score decode PICTURE OUT.png | compare REFERENCE.png CANDIDATE.png | "
               "cut IN.png OUT.png\n");
  return 2;
}
