#include "platform/graphics/metafile_charset.h"

#include <iconv.h>

#include <cerrno>

namespace platform::metafile {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

const char* CodePageOf(std::uint8_t charset) {
  switch (charset) {
    case 0: return "CP1252";      // ANSI
    case 77: return "MACINTOSH";  // Mac
    case 128: return "CP932";     // Shift-JIS
    case 129: return "CP949";     // Hangul
    case 130: return "JOHAB";
    case 134: return "GBK";       // GB 2312
    case 136: return "BIG5";
    case 161: return "CP1253";    // Greek
    case 162: return "CP1254";    // Turkish
    case 163: return "CP1258";    // Vietnamese
    case 177: return "CP1255";    // Hebrew
    case 178: return "CP1256";    // Arabic
    case 186: return "CP1257";    // Baltic
    case 222: return "TIS-620";   // Thai
    case 238: return "CP1250";    // Central European
    case 255: return "IBM437";    // OEM
    default: return "CP1251";     // Russian, and the default set
  }
}

// One iconv conversion to UTF-32, closed when done.
class Converter {
 public:
  explicit Converter(const char* code_page) : handle_(iconv_open("UTF-32LE", code_page)) {}
  ~Converter() {
    if (Ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the one character at the start of `in`: its code and how many
  // bytes it took; 0 bytes when the input ends inside it.
  std::pair<char32_t, std::size_t> One(std::span<const std::uint8_t> in) {
    char* in_ptr = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
    std::size_t in_left = in.size();
    unsigned char out[4];
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    const std::size_t result = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    // Code pages that combine marks with their letter hold the last letter
    // back until told the input ends.
    if (error == 0 && out_left == sizeof out) iconv(handle_, nullptr, nullptr, &out_ptr, &out_left);
    const std::size_t used = in.size() - in_left;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    if (out_left == 0) {
      const char32_t code = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
      return {code, used};
    }
    if (error == EINVAL) return {kReplacement, 0};
    // An undefined byte, or one that made no character.
    return {kReplacement, 1};
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::vector<Character> DecodeCodePage(std::span<const std::uint8_t> bytes, std::uint8_t charset) {
  std::vector<Character> out;
  out.reserve(bytes.size());
  Converter converter(CodePageOf(charset));
  for (std::uint32_t i = 0; i < bytes.size();) {
    Character c;
    c.first_unit = i;
    if (charset == kSymbolCharset || !converter.Ok()) {
      c.code = bytes[i];
    } else {
      const auto [code, used] = converter.One(bytes.subspan(i));
      c.code = code;
      c.unit_count = used == 0 ? static_cast<std::uint32_t>(bytes.size() - i) : static_cast<std::uint32_t>(used);
    }
    out.push_back(c);
    i += c.unit_count;
  }
  return out;
}

std::vector<Character> DecodeUtf16(std::span<const std::uint16_t> units) {
  std::vector<Character> out;
  out.reserve(units.size());
  for (std::uint32_t i = 0; i < units.size();) {
    Character c;
    c.first_unit = i;
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      c.code = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      c.unit_count = 2;
    } else {
      c.code = unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit;
    }
    out.push_back(c);
    i += c.unit_count;
  }
  return out;
}

}  // namespace platform::metafile
