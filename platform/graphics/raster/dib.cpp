#include "platform/graphics/raster/dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

#include "platform/errors.h"
#include "platform/graphics/picture/byte_reader.h"

namespace platform::raster {
namespace {

enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kJpeg = 4,
  kPng = 5,
};

constexpr std::uint32_t kCoreHeaderSize = 12;

struct Header {
  std::uint32_t size = 0;
  bool core = false;  // BITMAPCOREHEADER: RGB triples, no compression
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored; negative means top-down
  std::uint16_t planes = 0;
  std::uint16_t bpp = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t clr_used = 0;
  // Red, green, blue and alpha masks held in the header itself (52 bytes and
  // more); `header_masks` counts how many of them it holds.
  std::array<std::uint32_t, 4> masks{};
  int header_masks = 0;
};

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// One colour component of a 16- or 32-bit pixel: a contiguous run of bits,
// scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t max = 0;

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (mask != 0) {
      shift = std::countr_zero(mask);
      max = mask >> shift;
    }
  }
  std::uint32_t Get(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>((value * 255 + max / 2) / max);
  }
};

bool Contiguous(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

class DibDecoder {
 public:
  DibDecoder(std::span<const std::uint8_t> dib, const DibOptions& options) : dib_(dib), options_(options) {}

  DibImage Run() {
    ReadHeader();
    CheckHeader();
    ReadMasksAndTable();

    DibImage out;
    out.bottom_up = header_.height > 0;
    // An uncompressed bitmap's bits must all be there, and run-length data
    // must be whole, before the picture is made.
    const bool rle = header_.compression == kRle8 || header_.compression == kRle4;
    CheckPictureSize(header_.width, rows_);
    const std::uint64_t walked_end = rle ? DecodeRle(nullptr) : bits_ + RowBytes() * static_cast<std::uint64_t>(rows_);
    if (walked_end > dib_.size()) Fail("bitmap bits run past the end of the data");
    // So must an icon's AND mask, unless an alpha channel may stand in for it.
    const bool alpha = header_.bpp == 32 && channels_[3].mask != 0;
    if (options_.icon && !alpha && AndMaskBytes(header_.width, rows_) > dib_.size() - walked_end) {
      Fail("the AND mask ends early");
    }
    out.picture = AllocatePicture(header_.width, rows_, kOpaque);
    if (rle) {
      out.bits_end = DecodeRle(&out);
    } else {
      out.bits_end = DecodeRows(out);
    }
    return out;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw PictureError(options_.format + ": " + what); }

  void ReadHeader() {
    ByteReader reader(dib_, options_.format);
    if (dib_.size() < 4) Fail("bitmap header ends early");
    header_.size = reader.U32();
    if (header_.size == kCoreHeaderSize) {
      // BITMAPCOREHEADER (OS/2 1.x): unsigned 16-bit sides, always bottom-up.
      if (header_.size > dib_.size()) Fail("bitmap header ends early");
      header_.core = true;
      header_.width = reader.U16();
      header_.height = reader.U16();
      header_.planes = reader.U16();
      header_.bpp = reader.U16();
      return;
    }
    // BITMAPINFOHEADER (40), V2 (52: + RGB masks), V3 (56: + alpha mask),
    // V4 (108) and V5 (124): the fields this decoder uses all lie in the
    // first 56 bytes.
    if (header_.size != 40 && header_.size != 52 && header_.size != 56 && header_.size != 108 && header_.size != 124) {
      Fail("bitmap header size " + std::to_string(header_.size) + " is not supported");
    }
    if (header_.size > dib_.size()) Fail("bitmap header ends early");
    header_.width = reader.I32();
    header_.height = reader.I32();
    header_.planes = reader.U16();
    header_.bpp = reader.U16();
    header_.compression = reader.U32();
    reader.Skip(4);  // biSizeImage: the bits are measured, not trusted
    reader.Skip(8);  // biXPelsPerMeter, biYPelsPerMeter
    header_.clr_used = reader.U32();
    reader.Skip(4);  // biClrImportant
    if (header_.size >= 52) {
      for (int i = 0; i < 3; ++i) header_.masks[i] = reader.U32();
      header_.header_masks = 3;
    }
    if (header_.size >= 56) {
      header_.masks[3] = reader.U32();
      header_.header_masks = 4;
    }
  }

  void CheckHeader() {
    const Header& h = header_;
    if (h.planes != 1) Fail("bitmap has " + std::to_string(h.planes) + " planes; 1 is required");
    const std::string bpp = std::to_string(h.bpp);
    switch (h.bpp) {
      case 1:
      case 4:
      case 8:
      case 16:
      case 24:
      case 32: break;
      default: Fail(bpp + " bits per pixel is not supported");
    }
    switch (h.compression) {
      case kRgb: break;
      case kRle8:
        if (h.bpp != 8) Fail("RLE8 compression needs 8 bits per pixel, not " + bpp);
        break;
      case kRle4:
        if (h.bpp != 4) Fail("RLE4 compression needs 4 bits per pixel, not " + bpp);
        break;
      case kBitfields:
        if (h.bpp != 16 && h.bpp != 32) Fail("BI_BITFIELDS compression needs 16 or 32 bits per pixel, not " + bpp);
        break;
      case kJpeg: Fail("JPEG-compressed bitmaps are not supported");
      case kPng: Fail("PNG-compressed bitmaps are not supported");
      default: Fail("compression " + std::to_string(h.compression) + " is not supported");
    }
    if (h.width <= 0) Fail("width " + std::to_string(h.width) + " is not valid");
    if (h.height == 0) Fail("height 0 is not valid");
    rows_ = h.height < 0 ? -h.height : h.height;  // 64-bit: -INT32_MIN fits
    if (options_.icon) {
      // The height counts the colour bitmap and the AND mask.
      rows_ /= 2;
      if (rows_ == 0) Fail("icon height " + std::to_string(h.height) + " is not valid");
    }
  }

  void ReadMasksAndTable() {
    const Header& h = header_;
    std::uint64_t pos = h.size;
    std::array<std::uint32_t, 4> masks{};
    if (h.compression == kBitfields) {
      if (h.header_masks >= 3) {
        masks = h.masks;
        if (h.header_masks < 4) masks[3] = 0;
      } else {
        // A 40-byte header: three DWORD masks follow it.
        if (pos + 12 > dib_.size()) Fail("colour masks end early");
        ByteReader reader(dib_, options_.format);
        reader.Seek(pos);
        for (int i = 0; i < 3; ++i) masks[i] = reader.U32();
        pos += 12;
      }
      for (std::uint32_t mask : masks) {
        if (!Contiguous(mask)) Fail("colour mask " + Hex(mask) + " is not contiguous");
        if (h.bpp == 16 && mask > 0xFFFF) Fail("colour mask " + Hex(mask) + " does not fit 16 bits per pixel");
      }
    } else if (h.bpp == 16) {
      masks = {0x7C00, 0x03E0, 0x001F, 0};  // 5-5-5
    } else if (h.bpp == 32) {
      masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }
    for (int i = 0; i < 4; ++i) channels_[i] = Channel(masks[i]);

    // The colour table: clrUsed entries, or 2^bpp when that is 0 (a core
    // header always has 2^bpp). Above 8 bits per pixel an optional table of
    // clrUsed entries may sit before the bits; it is skipped.
    const std::uint64_t entry_size = h.core ? 3 : 4;
    std::uint64_t entries = 0;
    if (h.bpp <= 8) {
      entries = (h.core || h.clr_used == 0) ? (1u << h.bpp) : h.clr_used;
    } else if (!h.core) {
      entries = h.clr_used;
    }
    std::uint64_t table_end = pos + entries * entry_size;  // at most 2^32 * 4: no overflow
    if (options_.bits_offset) {
      bits_ = *options_.bits_offset;
      const std::string offset = std::to_string(bits_ + options_.file_offset);
      if (bits_ > dib_.size()) Fail("bitmap data offset " + offset + " lies outside the file");
      if (bits_ < pos) Fail("bitmap data offset " + offset + " overlaps the bitmap header");
      // A table longer than the room before the bits is cut to what fits.
      table_end = std::min(table_end, bits_);
    } else {
      if (table_end > dib_.size()) Fail("colour table ends early");
      bits_ = table_end;
    }
    if (h.bpp <= 8) {
      const std::uint64_t count =
          std::min<std::uint64_t>({entries, std::uint64_t{1} << h.bpp, (table_end - pos) / entry_size});
      palette_.reserve(count);
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* e = dib_.data() + pos + i * entry_size;  // blue, green, red[, reserved]
        palette_.push_back(kOpaque | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0]);
      }
    }
  }

  // An index beyond the colour table draws black (as Windows and the
  // browsers do); it is not an error.
  std::uint32_t Colour(std::uint32_t index) const { return index < palette_.size() ? palette_[index] : kOpaque; }

  std::uint32_t Compose(std::uint32_t pixel) const {
    return kOpaque | (channels_[0].Get(pixel) << 16) | (channels_[1].Get(pixel) << 8) | channels_[2].Get(pixel);
  }

  std::uint64_t RowBytes() const { return (static_cast<std::uint64_t>(header_.width) * header_.bpp + 31) / 32 * 4; }

  std::uint64_t DecodeRows(DibImage& out) {
    const std::int64_t width = header_.width;
    const int bpp = header_.bpp;
    const std::uint64_t row_bytes = RowBytes();
    const std::uint64_t needed = row_bytes * static_cast<std::uint64_t>(rows_);  // Run() saw them all there

    const bool keep_alpha = options_.icon && bpp == 32 && channels_[3].mask != 0;
    if (keep_alpha) out.alpha.assign(out.picture.pixels.size(), 0);
    for (std::int64_t r = 0; r < rows_; ++r) {
      const std::uint8_t* src = dib_.data() + bits_ + r * row_bytes;
      const std::int64_t y = out.bottom_up ? rows_ - 1 - r : r;
      std::uint32_t* dst = out.picture.pixels.data() + y * width;
      switch (bpp) {
        case 1:
          for (std::int64_t x = 0; x < width; ++x) dst[x] = Colour((src[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          for (std::int64_t x = 0; x < width; ++x) dst[x] = Colour((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
          break;
        case 8:
          for (std::int64_t x = 0; x < width; ++x) dst[x] = Colour(src[x]);
          break;
        case 16:
          for (std::int64_t x = 0; x < width; ++x) {
            dst[x] = Compose(static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8)));
          }
          break;
        case 24:
          for (std::int64_t x = 0; x < width; ++x) {
            const std::uint8_t* p = src + 3 * x;  // blue, green, red
            dst[x] = kOpaque | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
          }
          break;
        case 32:
          for (std::int64_t x = 0; x < width; ++x) {
            const std::uint8_t* p = src + 4 * x;
            const std::uint32_t pixel = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                        (std::uint32_t{p[3]} << 24);
            dst[x] = Compose(pixel);
            if (keep_alpha) out.alpha[y * width + x] = static_cast<std::uint8_t>(channels_[3].Get(pixel));
          }
          break;
      }
    }
    return bits_ + needed;
  }

  // BI_RLE8 / BI_RLE4: pairs (count, value) repeat a pixel (RLE4: two
  // alternating pixels); (0, 0) ends a line, (0, 1) ends the bitmap, (0, 2,
  // dx, dy) moves, (0, n >= 3) is n literal pixels padded to 16 bits. Pixels
  // the data skips keep index 0's colour. Pixels past the end of a row are
  // dropped: writers pad the runs of odd-width rows to an even count or to
  // the row's 4-byte size. A pixel above the last row is damage.
  //
  // Without `out` the data is only walked and checked, with no picture: run
  // before the picture is made, so damaged data costs no allocation.
  std::uint64_t DecodeRle(DibImage* out) {
    const bool rle4 = header_.compression == kRle4;
    const std::string name = rle4 ? "RLE4" : "RLE8";
    const std::span<const std::uint8_t> data = dib_.subspan(bits_);
    const std::int64_t width = header_.width;
    if (out) std::fill(out->picture.pixels.begin(), out->picture.pixels.end(), Colour(0));

    std::size_t p = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;  // rows in file order
    auto need = [&](std::size_t count) {
      if (count > data.size() - p) Fail(name + " data ends before its end-of-bitmap mark");
    };
    auto put = [&](std::uint32_t index) {
      if (y >= rows_) Fail(name + " data runs past the end of the picture");
      if (out && x < width) {
        const std::int64_t row = out->bottom_up ? rows_ - 1 - y : y;
        out->picture.pixels[row * width + x] = Colour(index);
      }
      ++x;
    };
    for (;;) {
      need(2);
      const std::uint8_t count = data[p];
      const std::uint8_t value = data[p + 1];
      p += 2;
      if (count != 0 && !out) {
        if (y >= rows_) Fail(name + " data runs past the end of the picture");
        x += count;
        continue;
      }
      if (count != 0) {
        for (int i = 0; i < count; ++i) put(rle4 ? ((i & 1) ? (value & 15) : (value >> 4)) : value);
        continue;
      }
      if (value == 0) {  // end of line
        x = 0;
        ++y;
      } else if (value == 1) {  // end of bitmap
        return bits_ + p;
      } else if (value == 2) {  // delta
        need(2);
        x += data[p];
        y += data[p + 1];
        p += 2;
      } else {  // absolute run of `value` pixels
        const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
        const std::size_t padded = bytes + (bytes & 1);
        need(padded);
        for (int i = 0; i < value; ++i) {
          put(rle4 ? ((i & 1) ? (data[p + i / 2] & 15) : (data[p + i / 2] >> 4)) : data[p + i]);
        }
        p += padded;
      }
    }
  }

  std::span<const std::uint8_t> dib_;
  const DibOptions& options_;
  Header header_;
  std::int64_t rows_ = 0;  // rows of the picture
  std::uint64_t bits_ = 0;
  std::array<Channel, 4> channels_;
  std::vector<std::uint32_t> palette_;
};

}  // namespace

std::uint64_t AndMaskBytes(std::int64_t width, std::int64_t height) {
  return (static_cast<std::uint64_t>(width) + 31) / 32 * 4 * static_cast<std::uint64_t>(height);
}

DibImage DecodeDibImage(std::span<const std::uint8_t> dib, const DibOptions& options) {
  return DibDecoder(dib, options).Run();
}

}  // namespace platform::raster
