#include "platform/text/utf8.h"

#include <glib.h>

#include <memory>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string FoldAsciiLetters(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

using GlibText = std::unique_ptr<gchar, decltype(&g_free)>;

}  // namespace

std::optional<Utf8Char> DecodeUtf8At(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return Utf8Char{lead, 1};
  // The lead byte gives the length, its own bits of the value, and the
  // smallest value that length may carry (anything less is overlong).
  struct Form {
    unsigned char first, last;
    std::size_t size;
    unsigned char bits;
    char32_t smallest;
  };
  static constexpr Form kForms[] = {
      {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
  const Form* form = nullptr;
  for (const Form& candidate : kForms) {
    if (lead >= candidate.first && lead <= candidate.last) form = &candidate;
  }
  if (!form) return std::nullopt;
  const std::size_t size = form->size;
  char32_t code_point = lead & form->bits;
  if (text.size() - at < size) return std::nullopt;
  for (std::size_t k = 1; k < size; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if (!IsContinuation(next)) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (code_point < form->smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Char{code_point, size};
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto c = DecodeUtf8At(text, at);
    if (!c) return false;
    at += c->size;
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const auto c = DecodeUtf8At(text, at)) {
      out.append(text.substr(at, c->size));
      at += c->size;
    } else {
      AppendUtf8(out, kReplacement);
      ++at;
    }
  }
  return out;
}

std::string FoldCase(std::string_view text) {
  // GLib's folding covers every script; it takes well-formed text only, and
  // its NUL-terminated forms would cut a name short at an embedded NUL.
  if (!IsValidUtf8(text) || text.find('\0') != std::string_view::npos) return FoldAsciiLetters(text);
  const auto length = static_cast<gssize>(text.size());
  // Decomposed first, so that case folding sees the base letter of "é" in
  // either form, and again after it, so that both forms give one key.
  const GlibText decomposed(g_utf8_normalize(text.data(), length, G_NORMALIZE_DEFAULT), g_free);
  if (!decomposed) return FoldAsciiLetters(text);
  const GlibText folded(g_utf8_casefold(decomposed.get(), -1), g_free);
  const GlibText key(g_utf8_normalize(folded.get(), -1, G_NORMALIZE_DEFAULT), g_free);
  return key ? std::string(key.get()) : FoldAsciiLetters(text);
}

}  // namespace platform
