#include "platform/graphics/metafile/charset.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace platform::metafile {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// No character of the double-byte code pages takes more bytes.
constexpr std::size_t kLongestCharacter = 4;

struct CodePage {
  const char* name;
  bool double_byte;
};

CodePage CodePageOf(std::uint8_t charset) {
  switch (charset) {
    case 0: return {"CP1252", false};      // ANSI
    case 77: return {"MACINTOSH", false};  // Mac
    case 128: return {"CP932", true};      // Shift-JIS
    case 129: return {"CP949", true};      // Hangul
    case 130: return {"JOHAB", true};
    case 134: return {"GBK", true};  // GB 2312
    case 136: return {"BIG5", true};
    case 161: return {"CP1253", false};   // Greek
    case 162: return {"CP1254", false};   // Turkish
    case 163: return {"CP1258", false};   // Vietnamese
    case 177: return {"CP1255", false};   // Hebrew
    case 178: return {"CP1256", false};   // Arabic
    case 186: return {"CP1257", false};   // Baltic
    case 222: return {"TIS-620", false};  // Thai
    case 238: return {"CP1250", false};   // Central European
    case 255: return {"IBM437", false};   // OEM
    default: return {"CP1251", false};    // Russian, and the default set
  }
}

// One iconv conversion to UTF-32, closed when done.
class Iconv {
 public:
  explicit Iconv(const char* code_page) : handle_(iconv_open("UTF-32LE", code_page)) {}
  ~Iconv() {
    if (Ok()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool Ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the one character at the start of `in`: its code and how many
  // bytes it took; 0 bytes when the input ends inside it.
  std::pair<char32_t, std::size_t> One(std::span<const std::uint8_t> in) {
    // A short window: iconv may convert all it is given before it finds the
    // output full.
    in = in.first(std::min(in.size(), kLongestCharacter));
    char* in_ptr = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
    std::size_t in_left = in.size();
    unsigned char out[4];
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    const std::size_t result = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    // Code pages that combine marks with their letter hold the letter back
    // until told the input ends.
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

// A single-byte code page as a table; a double-byte one through iconv, a
// character at a time.
class CodePages::Converter {
 public:
  explicit Converter(std::uint8_t charset) : page_(CodePageOf(charset)), iconv_(page_.name) {
    for (unsigned byte = 0; byte < table_.size(); ++byte) {
      table_[byte] = byte;
      if (!page_.double_byte && charset != kSymbolCharset && iconv_.Ok()) {
        const std::uint8_t one = static_cast<std::uint8_t>(byte);
        table_[byte] = iconv_.One(std::span(&one, 1)).first;
      }
    }
  }

  Character At(std::span<const std::uint8_t> bytes, std::uint32_t offset) {
    Character c;
    c.first_unit = offset;
    if (!page_.double_byte || !iconv_.Ok()) {
      c.code = table_[bytes[offset]];
      return c;
    }
    const auto [code, used] = iconv_.One(bytes.subspan(offset));
    c.code = code;
    c.unit_count = used == 0 ? static_cast<std::uint32_t>(bytes.size() - offset) : static_cast<std::uint32_t>(used);
    return c;
  }

 private:
  CodePage page_;
  Iconv iconv_;
  std::array<char32_t, 256> table_{};
};

CodePages::CodePages() = default;
CodePages::~CodePages() = default;

CodePages::Converter& CodePages::ConverterFor(std::uint8_t charset) {
  auto& slot = converters_[charset];
  if (!slot) slot = std::make_unique<Converter>(charset);
  return *slot;
}

std::vector<Character> CodePages::Decode(std::span<const std::uint8_t> bytes, std::uint8_t charset) {
  std::vector<Character> out;
  out.reserve(bytes.size());
  // The single-byte pages all keep ASCII as it is: most text (and nearly
  // every face name) needs no table.
  if (!CodePageOf(charset).double_byte &&
      std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; })) {
    for (std::uint32_t i = 0; i < bytes.size(); ++i) out.push_back({bytes[i], i, 1});
    return out;
  }
  Converter& converter = ConverterFor(charset);
  for (std::uint32_t i = 0; i < bytes.size();) {
    out.push_back(converter.At(bytes, i));
    i += out.back().unit_count;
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
