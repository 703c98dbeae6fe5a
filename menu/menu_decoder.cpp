#include "menu/menu_decoder.h"

#include <cstring>
#include <filesystem>

#include "menu/menu_constants.h"
#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/legacy_messages.h"
#include "platform/text/convert.h"
#include "platform/text/file_text.h"

namespace menu {

namespace {

constexpr char kCtrlZ = 26;

// Joins the lines of [data, data + size) where they lie, as JoinCodedLines
// does, and gives the joined length: a joined text is never longer.
std::size_t JoinInPlace(char* data, std::size_t size) {
  const std::string_view file_bytes(data, size);
  std::size_t out = 0;
  auto keep = [&](std::size_t from, std::size_t to) {
    std::memmove(data + out, data + from, to - from);
    out += to - from;
  };
  std::size_t p = 0;
  while (p < size) {
    // p is at the start of a line; CRs there are dropped and keep it so.
    while (p < size && file_bytes[p] == '\r') ++p;
    if (p == size || file_bytes[p] == kCtrlZ) break;
    std::size_t end = file_bytes.find('\n', p);
    if (end == std::string_view::npos) end = size;
    // A CR never ends a line on its own; with or without its LF it is dropped.
    for (std::size_t cr; (cr = file_bytes.find('\r', p)) < end; p = cr + 1) keep(p, cr);
    keep(p, end);
    p = end + 1;
  }
  return out;
}

}  // namespace

std::string ReadMenuText(const std::string& file_name) { return platform::DecodeFileText(ReadCodedFile(file_name)); }

std::string ReadCodedFile(const std::string& file_name) {
  auto bytes = platform::ReadFileBytes(file_name);
  if (!bytes) {
    std::error_code ignored;
    const bool exists = std::filesystem::exists(platform::ResolveFileName(file_name), ignored);
    using platform::LegacyMessage;
    throw platform::TextInputError(
        platform::LegacyText(exists ? LegacyMessage::kAccessDenied : LegacyMessage::kFileNotFound),
        platform::ErrorContext::InFile(file_name));
  }
  // In place: a big menu's file is the largest thing read at start.
  char* text = reinterpret_cast<char*>(bytes->data());
  return platform::WithContext(platform::ErrorContext::InFile(file_name),
                               [&] { return DecodeText(std::string_view(text, JoinInPlace(text, bytes->size()))); });
}

std::string JoinCodedLines(std::string_view file_bytes) {
  std::string joined(file_bytes);
  joined.resize(JoinInPlace(joined.data(), joined.size()));
  return joined;
}

namespace {

// StrToInt, quick for the common case of 1 to 9 plain digits, which never
// overflow; StrToInt itself judges anything else.
std::int32_t ToInt(std::string_view text) {
  if (text.empty() || text.size() > 9) return platform::StrToInt(text);
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return platform::StrToInt(text);
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string DecodeText(std::string_view coded) {
  const std::int32_t modulus = (kFactorP - 1) * (kFactorQ - 1);
  std::string result;
  result.reserve(coded.size() / 4);
  std::size_t group = 0;  // where the group being read begins
  try {
    while (group < coded.size()) {
      // A single character converts only when it is a digit, so length is 0..9.
      const std::int32_t length = ToInt(coded.substr(group, 1));
      const std::string_view digits = coded.substr(group + 1, static_cast<std::size_t>(length));
      const std::int32_t number = ToInt(digits);
      result.push_back(static_cast<char>(MulMod(number, kMultiplier, modulus) & 0xFF));
      group += static_cast<std::size_t>(length) + 1;
    }
  } catch (platform::ConvertError& error) {
    error.AddContext(platform::ErrorContext::AtOffset(static_cast<std::int64_t>(group)));
    throw;
  }
  return result;
}

std::int32_t MulMod(std::int32_t a, std::int32_t b, std::int32_t m) {
  const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
  return product % m;
}

}  // namespace menu
