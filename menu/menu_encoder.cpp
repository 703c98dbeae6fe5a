#include "menu/menu_encoder.h"

#include <cstdint>

#include "menu/menu_constants.h"
#include "menu/menu_decoder.h"
#include "platform/errors.h"
#include "platform/text/cp1251.h"
#include "platform/text/file_text.h"
#include "platform/text/utf8.h"

namespace menu {

namespace {

// The N with N * kMultiplier = 1 (mod kCodedModulus), by the extended Euclidean algorithm.
constexpr std::int64_t InverseOfMultiplier() {
  std::int64_t r0 = kCodedModulus, r1 = kMultiplier;
  std::int64_t t0 = 0, t1 = 1;
  while (r1 != 0) {
    const std::int64_t q = r0 / r1;
    const std::int64_t r2 = r0 - q * r1;
    r0 = r1;
    r1 = r2;
    const std::int64_t t2 = t0 - q * t1;
    t0 = t1;
    t1 = t2;
  }
  return (t0 % kCodedModulus + kCodedModulus) % kCodedModulus;
}

constexpr std::int64_t kInverse = InverseOfMultiplier();
static_assert(kInverse * kMultiplier % kCodedModulus == 1);

bool HasNonAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

std::string AfterTheMark(std::string_view utf8) {
  return std::string(platform::kUtf8ByteOrderMark) + std::string(utf8);
}

}  // namespace

std::string MenuTextToStore(std::string_view given) {
  const std::string_view mark = platform::kUtf8ByteOrderMark;
  std::string_view utf8;
  if (given.starts_with(mark) && platform::IsValidUtf8(given.substr(mark.size()))) {
    utf8 = given.substr(mark.size());
  } else if (HasNonAscii(given) && platform::IsValidUtf8(given)) {
    utf8 = given;
  } else {
    // Windows-1251 is stored as given, unless its first letters happen to be
    // the bytes of the mark, which the player would take for UTF-8.
    return given.starts_with(mark) ? AfterTheMark(platform::Cp1251ToUtf8(given)) : std::string(given);
  }
  // Likewise a text whose Windows-1251 form would begin with the mark.
  const auto cp1251 = platform::Utf8ToCp1251(utf8);
  if (cp1251 && !cp1251->starts_with(mark)) return *cp1251;
  return AfterTheMark(utf8);
}

std::string EncodeText(std::string_view menu_text) {
  std::string coded;
  coded.reserve(menu_text.size() * 6);
  for (const char c : menu_text) {
    const auto byte = static_cast<unsigned char>(c);
    // The residue is the byte itself, so the decoder's low 8 bits give it back.
    const auto number = static_cast<std::int32_t>(byte * kInverse % kCodedModulus);
    if ((MulMod(number, kMultiplier, kCodedModulus) & 0xFF) != byte) {
      throw platform::MenuError("Menu text byte " + std::to_string(byte) + " cannot be coded");
    }
    const std::string digits = std::to_string(number);
    coded += static_cast<char>('0' + digits.size());
    coded += digits;
  }
  return coded;
}

std::string MakeCodedFile(std::string_view menu_text) {
  const std::string coded = EncodeText(menu_text);
  std::string file;
  for (std::size_t at = 0; at < coded.size(); at += kCodedLineWidth) {
    file += coded.substr(at, kCodedLineWidth);
    file += kCodedLineEnd;
  }
  return file;
}

}  // namespace menu
