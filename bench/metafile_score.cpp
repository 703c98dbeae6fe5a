// The two steps of bench/metafile-scores that need the player's decoders:
//   metafile_score decode PICTURE OUT.png
//     decodes any picture the player loads into an RGBA PNG and prints its
//     width and height;
//   metafile_score compare REFERENCE.png CANDIDATE.png
//     prints three numbers for a candidate against the reference (the
//     source SVG's render), both the same size:
//       the share of pixels that differ by more than 32 in some channel,
//         both laid over white, on the whole canvas;
//       the same share on the reference's opaque area (alpha >= 128);
//       the candidate's painted area (alpha >= 128) over the reference's,
//         -1 when the reference paints nothing;
//   metafile_score bbox PICTURE.png
//     prints the left, top, right and bottom (exclusive) of the pixels that
//     are not wholly transparent.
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

int Compare(const std::string& reference_path, const std::string& candidate_path) {
  Rgba reference, candidate;
  if (!ReadRgba(reference_path, reference) || !ReadRgba(candidate_path, candidate)) {
    std::fprintf(stderr, "cannot read %s or %s\n", reference_path.c_str(), candidate_path.c_str());
    return 1;
  }
  if (reference.width != candidate.width || reference.height != candidate.height) {
    std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", reference.width, reference.height, candidate.width,
                 candidate.height);
    return 1;
  }
  long differ = 0, opaque = 0, differ_opaque = 0, painted_reference = 0, painted_candidate = 0;
  const long pixels = static_cast<long>(reference.width) * reference.height;
  for (long i = 0; i < pixels; ++i) {
    const std::uint8_t* r = &reference.bytes[i * 4];
    const std::uint8_t* c = &candidate.bytes[i * 4];
    bool differs = false;
    for (int channel = 0; channel < 3; ++channel) differs |= std::abs(OverWhite(r, channel) - OverWhite(c, channel)) > 32;
    differ += differs;
    if (r[3] >= 128) {
      ++opaque;
      differ_opaque += differs;
    }
    painted_reference += r[3] >= 128;
    painted_candidate += c[3] >= 128;
  }
  std::printf("%.4f %.4f %.4f\n", static_cast<double>(differ) / pixels,
              opaque ? static_cast<double>(differ_opaque) / opaque : 0.0,
              painted_reference ? static_cast<double>(painted_candidate) / painted_reference : -1.0);
  return 0;
}

int Bounds(const std::string& path) {
  Rgba image;
  if (!ReadRgba(path, image)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  int left = image.width, top = image.height, right = 0, bottom = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.bytes[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] == 0) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  std::printf("%d %d %d %d\n", left, top, right, bottom);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "decode") return Decode(args[1], args[2]);
  if (args.size() == 3 && args[0] == "compare") return Compare(args[1], args[2]);
  if (args.size() == 2 && args[0] == "bbox") return Bounds(args[1]);
  std::fprintf(stderr,
               "usage: metafile_score decode PICTURE OUT.png | compare REFERENCE.png CANDIDATE.png | bbox PICTURE.png\n");
  return 2;
}
