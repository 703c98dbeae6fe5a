/*
 * Builds image files and bare DIBs in memory for decoder tests, and compares pictures pixel by
 * pixel. DIB, BMP, ICO and the BuildGif form of GIF are written byte by byte, so header fields can
 * disagree with the data, while JPEG, PNG and EncodeGif go through libjpeg, libpng and giflib.
 * PackRows and EncodeRle produce pixel data in the forms a DIB stores; BuildDib puts header and
 * palette in front of such bits, and BuildBmp adds the file header. EncodeLzw likewise produces
 * the code stream that BuildGif cuts into sub-blocks. Difference describes the first mismatch
 * between two pictures, or returns an empty string.
 */
#include "support/raster_fixtures.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

// libjpeg's header needs FILE and size_t declared first.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace raster_fixtures {

// Keeps the low eight bits, which lets the wider writers pass shifted values without masking them.
Bytes& Bytes::U8(std::uint32_t value) {
  data_.push_back(static_cast<std::uint8_t>(value));
  return *this;
}
// Little-endian: 0x1234 goes out as 34 12, and bits above the sixteenth are dropped.
Bytes& Bytes::U16(std::uint32_t value) { return U8(value).U8(value >> 8); }
Bytes& Bytes::U32(std::uint32_t value) { return U16(value).U16(value >> 16); }
Bytes& Bytes::Append(const std::vector<std::uint8_t>& bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  return *this;
}
Bytes& Bytes::Zeros(std::size_t count) {
  data_.insert(data_.end(), count, 0);
  return *this;
}

namespace {

// A mask that the layout leaves out reads as zero, so a large header can be built from a short or
// empty list.
std::uint32_t Mask(const DibLayout& layout, std::size_t i) { return i < layout.masks.size() ? layout.masks[i] : 0; }

}  // namespace

// Writes the fields as given, without checking that they fit together. A header size of 12 gives
// the core header; any other size, even one below 40, writes the 40 bytes of BITMAPINFOHEADER
// fields, and larger sizes add more at 52, 56, 108 and 124.
std::vector<std::uint8_t> BuildDib(const DibLayout& layout) {
  Bytes b;
  if (layout.header_size == 12) {
    // BITMAPCOREHEADER
    b.U32(12)                // bcSize
        .U16(layout.width)   // bcWidth (unsigned 16 bits)
        .U16(layout.height)  // bcHeight (unsigned: always bottom-up)
        .U16(layout.planes)  // bcPlanes
        .U16(layout.bpp);    // bcBitCount
  } else {
    // BITMAPINFOHEADER
    b.U32(layout.header_size)                                 // biSize
        .I32(layout.width)                                    // biWidth
        .I32(layout.height)                                   // biHeight (negative: top-down)
        .U16(layout.planes)                                   // biPlanes
        .U16(layout.bpp)                                      // biBitCount
        .U32(layout.compression)                              // biCompression
        .U32(static_cast<std::uint32_t>(layout.bits.size()))  // biSizeImage
        .I32(2835)                                            // biXPelsPerMeter (72 dpi)
        .I32(2835)                                            // biYPelsPerMeter
        .U32(layout.clr_used)                                 // biClrUsed
        .U32(0);                                              // biClrImportant
    if (layout.header_size >= 52) {
      b.U32(Mask(layout, 0))      // bV4RedMask
          .U32(Mask(layout, 1))   // bV4GreenMask
          .U32(Mask(layout, 2));  // bV4BlueMask
    }
    if (layout.header_size >= 56) b.U32(Mask(layout, 3));  // bV4AlphaMask
    // The 56 bytes so far plus 4 + 36 + 12 make 108; the four fields of the next step add 16 and
    // make 124.
    if (layout.header_size >= 108) {
      b.U32(0x73524742)  // bV4CSType: 'sRGB'
          .Zeros(36)     // bV4Endpoints
          .Zeros(12);    // bV4GammaRed, Green, Blue
    }
    if (layout.header_size >= 124) {
      b.U32(4)      // bV5Intent: LCS_GM_IMAGES
          .U32(0)   // bV5ProfileData
          .U32(0)   // bV5ProfileSize
          .U32(0);  // bV5Reserved
    }
    // Fills up to the stated size so that the palette starts where the header claims to end: a
    // size of 64 gets 56 bytes of fields and 8 zeros.
    if (b.size() < layout.header_size) b.Zeros(layout.header_size - b.size());  // sizes no decoder knows
    if (layout.header_size < 52) {
      for (std::uint32_t mask : layout.masks) b.U32(mask);  // BI_BITFIELDS masks after a 40-byte header
    }
  }
  // Colours are 0xRRGGBB, and a higher byte is ignored: 0xFF8000 is stored as 00 80 FF. Entries
  // take three bytes after a core header and four after the others.
  for (std::uint32_t colour : layout.palette) {
    b.U8(colour)                            // blue
        .U8(colour >> 8)                    // green
        .U8(colour >> 16);                  // red
    if (layout.header_size != 12) b.U8(0);  // rgbReserved
  }
  b.Append(layout.bits);
  return b.data();
}

// A given off_bits is written as it is and does not move the pixel data, so the header can point
// somewhere other than the real start of the bits.
std::vector<std::uint8_t> BuildBmp(const DibLayout& layout, std::size_t gap, std::optional<std::uint32_t> off_bits) {
  const std::vector<std::uint8_t> dib = BuildDib(layout);
  // BuildDib puts the bits last, so this is the length of header, masks and palette together, and
  // the place where the gap goes in. With a 40-byte header, two palette entries and a gap of 10,
  // bits_at is 48 and bfOffBits becomes 14 + 48 + 10 = 72.
  const std::size_t bits_at = dib.size() - layout.bits.size();
  Bytes b;
  b.U8('B')
      .U8('M')                                                                      // bfType
      .U32(static_cast<std::uint32_t>(14 + dib.size() + gap))                       // bfSize
      .U16(0)                                                                       // bfReserved1
      .U16(0)                                                                       // bfReserved2
      .U32(off_bits ? *off_bits : static_cast<std::uint32_t>(14 + bits_at + gap));  // bfOffBits
  b.Append(std::vector<std::uint8_t>(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(bits_at)));
  b.Append(std::vector<std::uint8_t>(gap, 0xEE));  // filler the decoder must skip
  b.Append(layout.bits);
  return b.data();
}

// Takes rows from top to bottom and, unless top_down is set, writes the last one first. Each row
// is padded with zeros to a multiple of four bytes, as a DIB needs.
std::vector<std::uint8_t> PackRows(const std::vector<std::vector<std::uint32_t>>& rows, int bpp, bool top_down) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::uint32_t>& row = rows[top_down ? i : rows.size() - 1 - i];
    std::vector<std::uint8_t> bytes;
    if (bpp < 8) {
      // Adding 7 rounds up to whole bytes: three pixels at 4 bits are 12 bits, and (12 + 7) / 8
      // gives 2 bytes.
      bytes.assign((row.size() * bpp + 7) / 8, 0);
      for (std::size_t x = 0; x < row.size(); ++x) {
        const std::size_t bit = x * bpp;
        // At 4 bits, pixel 0 is shifted by 8 - 4 - 0 = 4 and pixel 1 by 8 - 4 - 4 = 0. Values must
        // fit in bpp bits, or they can spill into the pixel on their left.
        bytes[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - bpp - bit % 8));  // leftmost pixel in the high bits
      }
    } else {
      for (std::uint32_t value : row) {
        // Low byte first, so 0xRRGGBB at 24 bits is stored as blue, green, red.
        for (int k = 0; k < bpp / 8; ++k) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
      }
    }
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// Writes RLE4 data when bpp is 4 and RLE8 data otherwise. Each turn of the inner loop writes
// either one run or one stretch of differing pixels. As the last row written in RLE8, 5 5 5 1 2 3
// becomes 03 05 for the run, 00 03 01 02 03 00 for the literals with their padding, and 00 01 for
// the end.
std::vector<std::uint8_t> EncodeRle(const std::vector<std::vector<std::uint32_t>>& rows, int bpp) {
  const bool rle4 = bpp == 4;
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::uint32_t>& row = rows[rows.size() - 1 - i];  // bottom-up
    const std::size_t width = row.size();
    std::size_t x = 0;
    while (x < width) {
      std::size_t run = 1;
      while (x + run < width && row[x + run] == row[x] && run < 255) ++run;
      // With one or two pixels left, absolute mode is impossible, so a lone pixel becomes a run of
      // 1.
      if (run >= 2 || width - x < 3) {
        out.push_back(static_cast<std::uint8_t>(run));  // a run: count, value
        // An RLE4 run alternates between the two halves of its value byte, so the index goes in
        // both: 7 becomes 0x77.
        out.push_back(static_cast<std::uint8_t>(rle4 ? (row[x] << 4 | row[x]) : row[x]));
        x += run;
        continue;
      }
      std::size_t count = 0;  // pixels up to where the next run starts
      // Stops before a pixel that equals its right neighbour. The run length is 1 here and at
      // least three pixels remain, so the first pixel differs from the second; count is therefore
      // at least 1 and x moves forward.
      while (x + count < width && count < 255 && !(x + count + 1 < width && row[x + count] == row[x + count + 1])) {
        ++count;
      }
      // After an escape byte, 0, 1 and 2 mean end of line, end of bitmap and delta, so they cannot
      // serve as literal counts.
      if (count < 3) {  // absolute mode needs 3 or more: single runs instead
        for (std::size_t k = 0; k < count; ++k) {
          out.push_back(1);
          out.push_back(static_cast<std::uint8_t>(rle4 ? (row[x + k] << 4 | row[x + k]) : row[x + k]));
        }
      } else {
        out.push_back(0);                                 // escape
        out.push_back(static_cast<std::uint8_t>(count));  // absolute mode: count pixels follow
        std::vector<std::uint8_t> literal;
        for (std::size_t k = 0; k < count; ++k) {
          if (!rle4) {
            literal.push_back(static_cast<std::uint8_t>(row[x + k]));
          } else if (k % 2 == 0) {
            literal.push_back(static_cast<std::uint8_t>(row[x + k] << 4));
          } else {
            // The second pixel of a pair fills the low half of the byte: 1 2 3 becomes 12 30.
            literal.back() |= static_cast<std::uint8_t>(row[x + k]);
          }
        }
        if (literal.size() % 2 != 0) literal.push_back(0);  // padded to 16 bits
        out.insert(out.end(), literal.begin(), literal.end());
      }
      x += count;
    }
    out.push_back(0);
    out.push_back(i + 1 == rows.size() ? 1 : 0);  // end of bitmap after the last row, else end of line
  }
  return out;
}

// Values must be 0 or 1. The mask gets the bottom-up order and padding of PackRows, so a single
// row 1 0 1 becomes A0 00 00 00.
std::vector<std::uint8_t> PackMask(const std::vector<std::vector<int>>& rows) {
  std::vector<std::vector<std::uint32_t>> values;
  for (const auto& row : rows) values.emplace_back(row.begin(), row.end());
  return PackRows(values, 1);
}

// Size and depth in the directory come from their own fields and not from the image data, so an
// entry can disagree with the image it points to.
std::vector<std::uint8_t> BuildIco(const std::vector<IconImage>& images, std::uint16_t type) {
  Bytes b;
  b.U16(0)                                              // idReserved
      .U16(type)                                        // idType: 1 icon, 2 cursor
      .U16(static_cast<std::uint32_t>(images.size()));  // idCount
  // Image data starts after the 6-byte header and one 16-byte entry per image. Two images of 100
  // and 50 bytes get offsets 6 + 32 = 38 and 138. The loop that appends the data must keep the
  // same order.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const IconImage& image : images) {
    b.U8(image.dir_width)                                    // bWidth (0 means 256)
        .U8(image.dir_height)                                // bHeight (0 means 256)
        .U8(0)                                               // bColorCount
        .U8(0)                                               // bReserved
        .U16(1)                                              // wPlanes
        .U16(image.dir_bpp)                                  // wBitCount
        .U32(static_cast<std::uint32_t>(image.data.size()))  // dwBytesInRes
        .U32(offset);                                        // dwImageOffset
    offset += static_cast<std::uint32_t>(image.data.size());
  }
  for (const IconImage& image : images) b.Append(image.data);
  return b.data();
}

// Reads pixels row by row from the top, width * height in number. With 3 components a pixel is
// 0xRRGGBB, with 1 the low byte is the grey value, and with 4 the bytes are C, M, Y, K from the
// highest down. Other component counts are not supported.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint32_t>& pixels, int components,
                                     int quality, bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);  // fixtures are valid: the default (exit) never runs
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 3 ? JCS_RGB : components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
  // The defaults depend on in_color_space, so that has to be set before; quality and progression
  // then change what the defaults set up, so they come after.
  jpeg_set_defaults(&cinfo);  // CMYK in: stored as CMYK with an Adobe marker
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * components);
  // libjpeg advances next_scanline as it accepts rows, which makes it both the loop counter and
  // the index of the source row.
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::size_t y = cinfo.next_scanline;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[y * width + x];
      std::uint8_t* dst = row.data() + static_cast<std::size_t>(x) * components;
      if (components == 3) {
        dst[0] = static_cast<std::uint8_t>(p >> 16);
        dst[1] = static_cast<std::uint8_t>(p >> 8);
        dst[2] = static_cast<std::uint8_t>(p);
      } else if (components == 1) {
        dst[0] = static_cast<std::uint8_t>(p);
      } else {
        for (int k = 0; k < 4; ++k) dst[k] = static_cast<std::uint8_t>(p >> (24 - 8 * k));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The memory destination may replace its buffer while it grows, so out and size are final only
  // after jpeg_finish_compress. The buffer belongs to the caller, hence the copy and the free.
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&cinfo);
  return bytes;
}

namespace {

// giflib's output callback: UserData is the vector handed to EGifOpen. Returning the full length
// reports success, as giflib treats a shorter count as a failed write.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// An empty list gives null, which giflib takes as no colour table. A list whose length is not a
// power of two, such as three colours, throws.
ColorMapObject* MakeMap(const std::vector<std::uint32_t>& colours) {
  if (colours.empty()) return nullptr;
  std::vector<GifColorType> entries;
  for (std::uint32_t c : colours) {
    entries.push_back(
        {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)});
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
  if (map == nullptr) throw std::logic_error("GIF colour tables need 2, 4, ..., 256 entries");
  return map;
}

void Check(int result, const char* what) {
  if (result != GIF_OK) throw std::logic_error(std::string("giflib refused ") + what);
}

}  // namespace

// Writes extra_frames + 1 frames, each with the same indices, position and local table. The
// indices must hold width * height entries in top-to-bottom order, even for an interlaced image.
std::vector<std::uint8_t> EncodeGif(const GifLayout& layout) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  if (gif == nullptr) throw std::logic_error("EGifOpen failed");
  EGifSetGifVersion(gif, true);  // GIF89a
  ColorMapObject* global = MakeMap(layout.global_colours);
  ColorMapObject* local = MakeMap(layout.local_colours);
  Check(EGifPutScreenDesc(gif, layout.screen_width, layout.screen_height, 8, 0, global), "the screen");
  for (int frame = 0; frame <= layout.extra_frames; ++frame) {
    // A control extension applies to the image that follows it, so it is written again before each
    // frame. A negative transparent index leaves it out.
    if (layout.transparent >= 0) {
      GraphicsControlBlock control{};
      control.DisposalMode = DISPOSAL_UNSPECIFIED;
      control.TransparentColor = layout.transparent;
      GifByteType extension[4];
      const std::size_t length = EGifGCBToExtension(&control, extension);
      Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), "the GCE");
    }
    Check(EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, layout.interlaced, local),
          "the frame");
    // Rows go out in file order: for an interlaced image the four passes.
    std::vector<int> order;
    // giflib writes lines in the order it receives them, so the interlacing is done here. For a
    // height of 10 the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
    if (layout.interlaced) {
      const int start[] = {0, 4, 2, 1};
      const int step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < layout.height; y += step[pass]) order.push_back(y);
      }
    } else {
      for (int y = 0; y < layout.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      std::vector<GifPixelType> row(layout.indices.begin() + static_cast<std::ptrdiff_t>(y) * layout.width,
                                    layout.indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * layout.width);
      Check(EGifPutLine(gif, row.data(), layout.width), "a row");
    }
  }
  Check(EGifCloseFile(gif, &error), "closing");
  // giflib stores copies of the maps it is given, so these two are still owned here. Freeing a
  // null map does nothing.
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

// Packs pairs of code and bit width, low bits first, as GIF does. Three-bit codes 4, 1, 5 add up
// to 4 + 8 + 320 = 0x14C and give the bytes 4C 01; the last byte is filled with zero bits. Each
// code must fit its width, or it would disturb the next one.
std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes) {
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const auto& [code, width] : codes) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += width;
    for (; count >= 8; count -= 8, bits >>= 8) out.push_back(static_cast<std::uint8_t>(bits));
  }
  if (count > 0) out.push_back(static_cast<std::uint8_t>(bits));
  return out;
}

// Compresses indices to GIF codes, starting with a clear code. Indices must be below 1 <<
// min_code_size, or they would collide with the special codes. For 0 0 0 with a minimum size of 2,
// the codes are 4 (clear), 0, 6 (the new entry for 0 0) and, if asked for, 5 (end), each 3 bits
// wide.
std::vector<std::uint8_t> EncodeLzw(const std::vector<std::uint8_t>& indices, int min_code_size,
                                    const LzwOptions& options) {
  const int clear = 1 << min_code_size;
  std::vector<std::pair<int, int>> codes;
  std::map<std::pair<int, int>, int> table;  // (prefix code, index) -> code
  int width = min_code_size + 1;
  // clear + 1 is the end code, so the first free entry is clear + 2.
  int next = clear + 2;     // the encoder's next code
  int decoder_next = next;  // the decoder's: it makes each entry one code later
  bool first_code = true;   // no entry follows the first code after a clear code
  // Records a code at the current width and then works out the width of the next one. A clear code
  // is thus still written at the old width before the state is reset.
  auto emit = [&](int code) {
    codes.push_back({code, width});
    if (code == clear) {
      table.clear();
      width = min_code_size + 1;
      next = decoder_next = clear + 2;
      first_code = true;
      return;
    }
    // The width follows the decoder's table, which grows on every code but
    // the first after a clear code.
    if (!first_code && decoder_next < 4096) {
      // With a minimum size of 2, decoder_next starts at 6 and reaches 8 on the third code after a
      // clear, so the fourth is the first with 4 bits. Width stops at 12, the largest GIF allows.
      ++decoder_next;
      if (decoder_next == (1 << width) && width < 12) ++width;
    }
    first_code = false;
  };
  emit(clear);
  if (!indices.empty()) {
    // prefix is the code of the longest string matched so far; a single index is its own code.
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
      const auto found = table.find({prefix, indices[i]});
      if (found != table.end()) {
        prefix = found->second;
        continue;
      }
      emit(prefix);
      if (next < 4096) {
        table[{prefix, indices[i]}] = next++;
      } else if (options.clear_when_full) {
        emit(clear);
      }
      prefix = indices[i];
    }
    emit(prefix);
  }
  // Without the end code the stream just stops after the last data code.
  if (options.end_code) emit(clear + 1);
  return PackCodes(codes);
}

// Writes a single frame around ready-made LZW data. The layout's indices and extra_frames are not
// used, so the codes may hold more or fewer pixels than the frame size states.
std::vector<std::uint8_t> BuildGif(const GifLayout& layout, int min_code_size, const std::vector<std::uint8_t>& lzw) {
  // A colour table's size field: 2^(n + 1) entries.
  auto table_bits = [](std::size_t entries) {
    // Finds the smallest table that holds the entries: 5 colours need n = 2, which means 8
    // entries, and 0 to 2 colours give 0. The field has three bits, so a table must not exceed 256
    // colours.
    int n = 0;
    while ((std::size_t{2} << n) < entries) ++n;
    return n;
  };
  auto table = [](Bytes& b, const std::vector<std::uint32_t>& colours, int bits) {
    // Pads with black up to the size the header announces; a shorter table would make a decoder
    // read the following blocks as colours.
    for (std::size_t i = 0; i < (std::size_t{2} << bits); ++i) {
      const std::uint32_t c = i < colours.size() ? colours[i] : 0;
      b.U8(c >> 16).U8(c >> 8).U8(c);  // red, green, blue
    }
  };
  Bytes b;
  for (char c : std::string("GIF89a")) b.U8(static_cast<std::uint8_t>(c));
  const int global_bits = table_bits(layout.global_colours.size());
  // In the packed byte, a global table of 4 colours has size field 1, so the value is 0x80 | 1 |
  // 0x70 = 0xF1.
  b.U16(layout.screen_width)                                                // logical screen width
      .U16(layout.screen_height)                                            // logical screen height
      .U8((layout.global_colours.empty() ? 0 : 0x80 | global_bits) | 0x70)  // table flag, 8-bit colour, size
      .U8(0)                                                                // background colour
      .U8(0);                                                               // aspect ratio
  if (!layout.global_colours.empty()) table(b, layout.global_colours, global_bits);
  if (layout.transparent >= 0) {
    b.U8(0x21)
        .U8(0xF9)
        .U8(4)                   // Graphics Control Extension, one sub-block of 4
        .U8(1)                   // transparent colour given
        .U16(0)                  // delay
        .U8(layout.transparent)  // transparent index
        .U8(0);                  // end of sub-blocks
  }
  const int local_bits = table_bits(layout.local_colours.size());
  b.U8(0x2C)  // image descriptor
      .U16(layout.left)
      .U16(layout.top)
      .U16(layout.width)
      .U16(layout.height)
      .U8((layout.local_colours.empty() ? 0 : 0x80 | local_bits) | (layout.interlaced ? 0x40 : 0));
  if (!layout.local_colours.empty()) table(b, layout.local_colours, local_bits);
  b.U8(min_code_size);
  // A sub-block's length is one byte, so 300 bytes go out as blocks of 255 and 45. Empty data
  // writes no block here, which leaves just the terminator.
  for (std::size_t at = 0; at < lzw.size(); at += 255) {
    const std::size_t size = std::min<std::size_t>(255, lzw.size() - at);
    b.U8(static_cast<std::uint32_t>(size));
    b.Append(std::vector<std::uint8_t>(lzw.begin() + static_cast<std::ptrdiff_t>(at),
                                       lzw.begin() + static_cast<std::ptrdiff_t>(at + size)));
  }
  b.U8(0).U8(0x3B);  // end of the image data, trailer
  return b.data();
}

namespace {

void AppendPng(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but the callback is still needed: with null, libpng would fall
// back to its stdio flush and treat the vector as a FILE.
void FlushPng(png_structp) {}

}  // namespace

// Rows hold one value per sample, not per pixel, so an RGBA row needs four times the width. There
// must be as many rows as the stated height and enough samples in each, because libpng reads by
// the header's dimensions.
std::vector<std::uint8_t> EncodePng(const PngLayout& layout) {
  std::vector<std::uint8_t> out;
  // Fixtures are valid: libpng's default error handling (abort) never runs.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPng, FlushPng);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
               layout.bit_depth, layout.colour_type, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (std::uint32_t c : layout.palette) {
    palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  std::vector<png_byte> alpha(layout.palette_alpha.begin(), layout.palette_alpha.end());
  // There may be fewer alpha values than palette entries; PNG treats the remaining entries as
  // opaque.
  if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
  // Writes the chunks that come before the image data, so palette and transparency must be set by
  // now.
  png_write_info(png, info);
  // Samples packed as PNG stores them: high bits first, 16-bit big-endian.
  std::vector<std::vector<png_byte>> packed;
  for (const auto& row : layout.rows) {
    packed.emplace_back((row.size() * layout.bit_depth + 7) / 8, 0);
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (layout.bit_depth == 16) {
        packed.back()[2 * i] = static_cast<png_byte>(row[i] >> 8);
        packed.back()[2 * i + 1] = static_cast<png_byte>(row[i]);
      } else {
        const std::size_t bit = i * layout.bit_depth;
        // At depth 2, sample 1 starts at bit 2 and is shifted by 8 - 2 - 2 = 4. At depth 8 the
        // shift is 0, so the same line stores whole bytes.
        packed.back()[bit / 8] |= static_cast<png_byte>(row[i] << (8 - layout.bit_depth - bit % 8));
      }
    }
  }
  std::vector<png_bytep> rows;
  // These pointers refer to the buffers in packed, which must stay unchanged until the image is
  // written. png_write_image runs the Adam7 passes itself, so full rows are right with and without
  // interlacing.
  for (auto& row : packed) rows.push_back(row.data());
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Splits 0xAARRGGBB pixels into samples in the order R, G, B, A: 0x80112233 becomes 11 22 33 80,
// in hex.
std::vector<std::vector<std::uint16_t>> RgbaSamples(const std::vector<std::vector<std::uint32_t>>& pixels) {
  std::vector<std::vector<std::uint16_t>> rows;
  for (const auto& row : pixels) {
    rows.emplace_back();
    for (std::uint32_t p : row) {
      for (int shift : {16, 8, 0, 24}) rows.back().push_back(static_cast<std::uint16_t>((p >> shift) & 0xFF));
    }
  }
  return rows;
}

// Each grid cell is an index into colours; at() throws for one out of range, including a negative
// one, which the cast turns into a huge number. The width comes from the first row, so the other
// rows must be equally long.
platform::Picture MakePicture(const std::vector<std::vector<int>>& grid, const std::vector<std::uint32_t>& colours,
                              bool has_mask) {
  platform::Picture picture;
  picture.height = static_cast<int>(grid.size());
  picture.width = grid.empty() ? 0 : static_cast<int>(grid[0].size());
  for (const auto& row : grid) {
    for (int key : row) picture.pixels.push_back(colours.at(static_cast<std::size_t>(key)));
  }
  picture.has_mask = has_mask;
  return picture;
}

namespace {

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Compares byte by byte and applies the tolerance to the three colour channels. With a tolerance
// of 2, 0xFF102030 matches 0xFF122030 but not 0xFE102030, whose alpha is off by one.
bool Close(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > (shift == 24 ? 0 : tolerance)) return false;  // alpha exactly
  }
  return true;
}

}  // namespace

// An empty result means the pictures match. Size and pixel count are compared first because the
// loop uses the coordinates of actual to read from both pictures.
std::string Difference(const platform::Picture& actual, const platform::Picture& expected, int tolerance) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", expected " +
           std::to_string(expected.width) + " x " + std::to_string(expected.height);
  }
  if (actual.pixels.size() != expected.pixels.size()) return "pixel count differs";
  if (actual.has_mask != expected.has_mask) return "has_mask is " + std::to_string(actual.has_mask);
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (!Close(actual.At(x, y), expected.At(x, y), tolerance)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(actual.At(x, y)) +
               ", expected " + Hex(expected.At(x, y));
      }
    }
  }
  return {};
}

// Exact comparison, where colour channels get no leeway either.
std::string Difference(const platform::Picture& actual, const platform::Picture& expected) {
  return Difference(actual, expected, 0);
}

}  // namespace raster_fixtures
