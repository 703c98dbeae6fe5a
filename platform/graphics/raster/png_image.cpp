#include "platform/graphics/raster/png_image.h"

// libpng reports errors through its error function, which must not return.
// A C++ exception may not pass through libpng's C frames, so the error
// function longjmps back to a setjmp inside one of the small "protected"
// functions below; those hold no objects with destructors, return false,
// and the C++ caller throws.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/errors.h"

namespace platform::raster {
namespace {

// Deflate's best: 258 bytes from a 2-bit code.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset;
  char message[256];
};

Source* SourceOf(png_structp png) { return static_cast<Source*>(png_get_error_ptr(png)); }

void OnError(png_structp png, png_const_charp message) {
  std::snprintf(SourceOf(png)->message, sizeof SourceOf(png)->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (count > source->size - source->offset) png_error(png, "data ends early");
  std::memcpy(out, source->data + source->offset, count);
  source->offset += count;
}

// Protected: reads the chunks up to the image data.
bool ReadInfo(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Only what the pixels need is read: the text and colour-profile chunks
  // that could inflate to far more than the file are skipped unread.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // the picture limits are checked after
  png_read_info(png, info);
  return true;
}

// Protected: decodes into `rows`, each `width` pixels of 0xAARRGGBB.
bool ReadPixels(png_structp png, png_infop info, png_bytepp rows, png_uint_32 width) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_expand(png);  // palette to RGB, gray to 8 bits, a transparent colour to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);  // B, G, R, A in memory
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  } else {
    png_set_swap_alpha(png);  // A, R, G, B in memory
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "unexpected row size");
  png_read_image(png, rows);
  return true;
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : source_{data.data(), data.size(), 0, {}} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source_, OnError, OnWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (png_ != nullptr) png_set_read_fn(png_, &source_, ReadData);
  }
  ~Reader() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool Ready() const { return png_ != nullptr && info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }
  const char* message() const { return source_.message; }

 private:
  Source source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

PngImage DecodePngImage(std::span<const std::uint8_t> data, const std::string& format) {
  auto fail = [&](const std::string& what) { throw PictureError(format + ": PNG image: " + what); };
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) fail("not a PNG file");
  Reader reader(data);
  if (!reader.Ready()) fail("libpng could not start");
  if (!ReadInfo(reader.png(), reader.info())) fail(reader.message());

  const png_uint_32 width = png_get_image_width(reader.png(), reader.info());
  const png_uint_32 height = png_get_image_height(reader.png(), reader.info());
  CheckPictureSize(width, height);
  // Each row: a filter byte and its samples, which deflate packs at best
  // kMaxDeflateRatio to one.
  const std::uint64_t bits =
      std::uint64_t{png_get_bit_depth(reader.png(), reader.info())} * png_get_channels(reader.png(), reader.info());
  const std::uint64_t raw = std::uint64_t{height} * (1 + (std::uint64_t{width} * bits + 7) / 8);
  if (raw > data.size() * kMaxDeflateRatio) {
    throw PictureError(format + ": " + std::to_string(data.size()) + " bytes are too few for a " +
                       std::to_string(width) + " x " + std::to_string(height) + " PNG image");
  }

  PngImage image;
  image.picture = AllocatePicture(width, height, kOpaque);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(image.picture.pixels.data() + std::size_t{y} * width);
  }
  if (!ReadPixels(reader.png(), reader.info(), rows.data(), width)) fail(reader.message());

  image.alpha.resize(image.picture.pixels.size());
  for (std::size_t i = 0; i < image.alpha.size(); ++i) {
    image.alpha[i] = static_cast<std::uint8_t>(image.picture.pixels[i] >> 24);
    image.picture.pixels[i] |= kOpaque;
  }
  return image;
}

}  // namespace platform::raster
