#include "platform/graphics/raster/jpeg_decoder.h"

// libjpeg reports errors through error_exit, which must not return. A C++
// exception may not pass through libjpeg's C frames, so error_exit longjmps
// back to a setjmp inside one of the small "protected" functions below; those
// hold no objects with destructors, return false, and the C++ caller throws.
// jpeg_destroy_decompress runs from a guard in every case.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// libjpeg's headers need FILE and size_t declared first.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/errors.h"

namespace platform {
namespace {

// A progressive picture with more scans than this is refused: each scan
// passes over the whole picture, so a small file could otherwise take very
// long to decode.
constexpr int kMaxScans = 500;

// libjpeg's own memory (a progressive picture keeps every coefficient, 128
// bytes per 8 x 8 block and component) beyond the picture itself; a 6000 x
// 4000 progressive photograph needs well under half of it.
constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;

// libjpeg counts its smaller buffers (which shrink with the output) against
// the limit too, so near it an eighth could fit where the whole picture does
// not; the whole picture is decoded when its coefficients alone come this
// close to the limit.
constexpr std::uint64_t kScaledDecodeMargin = 64u * 1024 * 1024;

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is one to this
  std::jmp_buf jump;
  // The data ran out: jpeg_mem_src made up an end-of-image mark.
  bool input_ended;
  char message[JMSG_LENGTH_MAX];
};

enum class Output { kBgra, kRgb, kGray, kCmyk, kInvertedCmyk };

ErrorManager* Errors(j_common_ptr cinfo) { return reinterpret_cast<ErrorManager*>(cinfo->err); }

[[noreturn]] void Abort(j_common_ptr cinfo, const char* message) {
  ErrorManager* errors = Errors(cinfo);
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  std::longjmp(errors->jump, 1);
}

void ErrorExit(j_common_ptr cinfo) {
  ErrorManager* errors = Errors(cinfo);
  // After the data ran out libjpeg's own message ("JPEG datastream contains
  // no image", ...) would only mislead.
  if (errors->input_ended) Abort(cinfo, "data ends early");
  // Without backing store libjpeg says so when its memory limit is reached.
  if (cinfo->err->msg_code == JERR_NO_BACKING_STORE) Abort(cinfo, "the picture needs too much memory to decode");
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  // Warnings are printed nowhere. Running out of data is only a warning to
  // libjpeg (it pads with an end-of-image mark), and so is a scan cut short
  // by a marker; when the entropy decoder then needs data it does not have,
  // the rest of the picture would be made up (grey), and the file is refused.
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF) {
    Errors(cinfo)->input_ended = true;
  } else if (code == JWRN_HIT_MARKER) {
    Abort(cinfo, Errors(cinfo)->input_ended ? "data ends early" : "scan data ends early");
  }
}

void OutputMessage(j_common_ptr) {}

void Progress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) Abort(cinfo, "too many scans");
}

// Protected: creates the decompressor and reads the header.
bool ReadHeader(j_decompress_ptr cinfo, const std::uint8_t* data, std::size_t size) {
  if (setjmp(Errors(reinterpret_cast<j_common_ptr>(cinfo))->jump)) return false;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_mem_src(cinfo, data, size);
  jpeg_read_header(cinfo, TRUE);
  return true;
}

std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return kOpaque | (r << 16) | (g << 8) | b; }

// Protected: decompresses into `pixels` (width * height, allocated by the
// caller) through the row buffer `row` (width * 4 bytes).
bool ReadPixels(j_decompress_ptr cinfo, Output output, std::uint32_t* pixels, std::uint8_t* row, JDIMENSION width,
                JDIMENSION height) {
  if (setjmp(Errors(reinterpret_cast<j_common_ptr>(cinfo))->jump)) return false;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != width || cinfo->output_height != height) {
    Abort(reinterpret_cast<j_common_ptr>(cinfo), "unexpected output size");
  }
  while (cinfo->output_scanline < height) {
    const JDIMENSION y = cinfo->output_scanline;
    std::uint32_t* dst = pixels + static_cast<std::size_t>(y) * width;
    // Colour pictures come out of libjpeg in our own pixel layout, straight
    // into the picture.
    JSAMPROW rows[1] = {output == Output::kBgra ? reinterpret_cast<JSAMPROW>(dst) : row};
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) Abort(reinterpret_cast<j_common_ptr>(cinfo), "data ends early");
    if (output == Output::kBgra) continue;
    for (JDIMENSION x = 0; x < width; ++x) {
      switch (output) {
        case Output::kBgra: break;
        case Output::kRgb: {
          const std::uint8_t* p = row + 3 * x;
          dst[x] = Rgb(p[0], p[1], p[2]);
          break;
        }
        case Output::kGray: dst[x] = Rgb(row[x], row[x], row[x]); break;
        case Output::kCmyk: {  // plain: 0 is no ink
          const std::uint8_t* p = row + 4 * x;
          const unsigned k = 255u - p[3];
          dst[x] =
              Rgb(((255u - p[0]) * k + 127) / 255, ((255u - p[1]) * k + 127) / 255, ((255u - p[2]) * k + 127) / 255);
          break;
        }
        case Output::kInvertedCmyk: {  // Adobe: 255 is no ink
          const std::uint8_t* p = row + 4 * x;
          dst[x] = Rgb((p[0] * p[3] + 127u) / 255, (p[1] * p[3] + 127u) / 255, (p[2] * p[3] + 127u) / 255);
          break;
        }
      }
    }
  }
  return true;
}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  jpeg_progress_mgr progress{};

  Decompressor() {
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.pub.output_message = OutputMessage;
    progress.progress_monitor = Progress;
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }  // safe on a struct never created: it is zeroed
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  [[noreturn]] void Fail() const { throw PictureError(std::string("JPEG: ") + errors.message); }
};

// The bytes libjpeg needs to keep every coefficient of the picture, as it
// keeps them for a progressive or multi-scan file.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct& cinfo) {
  std::uint64_t bytes = 0;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info& c = cinfo.comp_info[i];
    const std::uint64_t across = (c.width_in_blocks + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor;
    const std::uint64_t down = (c.height_in_blocks + c.v_samp_factor - 1) / c.v_samp_factor * c.v_samp_factor;
    bytes += across * down * sizeof(JBLOCK);
  }
  return bytes;
}

Picture Decode(std::span<const std::uint8_t> data, bool eighth) {
  if (data.empty()) throw PictureError("JPEG: the file is empty");
  Decompressor d;
  if (!ReadHeader(&d.cinfo, data.data(), data.size())) d.Fail();

  Output output = Output::kRgb;
  switch (d.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
      d.cinfo.out_color_space = JCS_GRAYSCALE;
      output = Output::kGray;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      // 0xAARRGGBB lies in memory as B, G, R, A on a little-endian machine.
      if constexpr (std::endian::native == std::endian::little) {
        d.cinfo.out_color_space = JCS_EXT_BGRA;
        output = Output::kBgra;
      } else {
        d.cinfo.out_color_space = JCS_RGB;
        output = Output::kRgb;
      }
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      d.cinfo.out_color_space = JCS_CMYK;
      output = d.cinfo.saw_Adobe_marker ? Output::kInvertedCmyk : Output::kCmyk;
      break;
    default:
      throw PictureError("JPEG: pictures with " + std::to_string(d.cinfo.num_components) +
                         " colour components are not supported");
  }
  d.cinfo.progress = &d.progress;

  // Huffman coding spends at least one bit on every 8 x 8 block of every
  // component (its DC value), so a file far smaller than its frame is
  // damaged; refusing it here saves allocating and decoding the frame.
  // Arithmetic coding can spend much less on a flat picture, but its decoder
  // also makes up zeros for missing data without a word, so a file with less
  // than a bit for every 64 blocks is refused too: a flat picture at best,
  // more likely a damaged one.
  CheckPictureSize(d.cinfo.image_width, d.cinfo.image_height);
  std::uint64_t blocks = 0;
  for (int i = 0; i < d.cinfo.num_components; ++i) {
    const jpeg_component_info& component = d.cinfo.comp_info[i];
    blocks = std::max<std::uint64_t>(blocks, std::uint64_t{component.width_in_blocks} * component.height_in_blocks);
  }
  const std::uint64_t blocks_per_byte = d.cinfo.arith_code ? 8 * 64 : 8;
  if (blocks > std::uint64_t{data.size()} * blocks_per_byte) {
    std::string message = "JPEG: ";
    message += std::to_string(data.size());
    message += " bytes are too few for a ";
    message += std::to_string(d.cinfo.image_width);
    message += " x ";
    message += std::to_string(d.cinfo.image_height);
    message += " picture";
    throw PictureError(message);
  }

  JDIMENSION width = d.cinfo.image_width;
  JDIMENSION height = d.cinfo.image_height;
  const bool scaled = eighth && CoefficientBytes(d.cinfo) + kScaledDecodeMargin <= std::uint64_t{kMaxDecoderMemory};
  if (scaled) {
    // libjpeg then takes each block's DC value alone and rounds up as here.
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = 8;
    width = (width + 7) / 8;
    height = (height + 7) / 8;
  }
  Picture picture = AllocatePicture(width, height, kOpaque);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 4);
  if (!ReadPixels(&d.cinfo, output, picture.pixels.data(), row.data(), width, height)) {
    // The whole decode has the last word on data it refuses: a libjpeg that
    // cannot scale some kind of picture must not make the check refuse it.
    if (scaled) return Decode(data, false);
    d.Fail();
  }
  return picture;
}

}  // namespace

Picture DecodeJpeg(std::span<const std::uint8_t> data) { return Decode(data, false); }

Picture DecodeJpegEighth(std::span<const std::uint8_t> data) { return Decode(data, true); }

}  // namespace platform
