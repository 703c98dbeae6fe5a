/*
 * Maps a file name or bare extension to a decoder through one constant table and runs it on bytes
 * from memory or disk. Every public function goes through FindEntry, so they all reject the same
 * extensions; those given a file name first cut the extension out with ExtensionOf.
 */
#include "platform/graphics/picture_loader.h"

#include <algorithm>
#include <string>

#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/graphics/metafile/emf_decoder.h"
#include "platform/graphics/metafile/wmf_decoder.h"
#include "platform/graphics/raster/bmp_decoder.h"
#include "platform/graphics/raster/gif_decoder.h"
#include "platform/graphics/raster/ico_decoder.h"
#include "platform/graphics/raster/jpeg_decoder.h"
#include "platform/legacy_messages.h"

namespace platform {
namespace {

using Decoder = Picture (*)(std::span<const std::uint8_t>);

struct DecoderEntry {
  const char* extension;
  Decoder decode;
  Decoder check;  // the same faults, less work
};

// Only the JPEG entries have a separate, cheaper check; for the rest, checking is a full decode.
constexpr DecoderEntry kDecoders[] = {
    {"bmp", DecodeBmp, DecodeBmp}, {"ico", DecodeIco, DecodeIco},         {"wmf", DecodeWmf, DecodeWmf},
    {"emf", DecodeEmf, DecodeEmf}, {"jpg", DecodeJpeg, DecodeJpegEighth}, {"jpeg", DecodeJpeg, DecodeJpegEighth},
    {"gif", DecodeGif, DecodeGif},
};

// Folds only ASCII letters, so the result does not depend on the locale: "JPG" becomes "jpg".
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
  return out;
}

const DecoderEntry& FindEntry(std::string_view extension) {
  const std::string wanted = Lower(extension);
  for (const auto& entry : kDecoders) {
    if (wanted == entry.extension) return entry;
  }
  // An empty extension matches no entry and ends up here too.
  throw PictureError(LegacyText(LegacyMessage::kUnknownPictureExtension, extension));
}

Decoder FindDecoder(std::string_view extension) { return FindEntry(extension).decode; }

// The result is a view into `file_name`, valid only as long as its characters: "a.b.GIF" gives
// "GIF", "dir.x/pic" gives an empty view.
std::string_view ExtensionOf(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view extension = file_name.substr(dot + 1);
  // A dot in a folder name is no extension.
  if (extension.find('/') != std::string_view::npos || extension.find('\\') != std::string_view::npos) return {};
  return extension;
}

}  // namespace

Picture DecodePicture(std::string_view extension, std::span<const std::uint8_t> data) {
  return FindDecoder(extension)(data);
}

void CheckPicture(std::string_view extension, std::span<const std::uint8_t> data) { FindEntry(extension).check(data); }

void CheckPictureExtension(std::string_view file_name) { FindDecoder(ExtensionOf(file_name)); }

std::string_view PictureFileExtension(std::string_view file_name) {
  const std::string_view extension = ExtensionOf(file_name);
  // Called only for its exception; the extension is returned in the caller's case.
  FindDecoder(extension);
  return extension;
}

Picture LoadPictureFile(std::string_view file_name, std::string_view folder) {
  return WithContext(ErrorContext::Reading(std::string(file_name)), [&] {
    // Picked before the read, so an unknown extension fails without opening the file.
    const Decoder decode = FindDecoder(ExtensionOf(file_name));
    std::vector<std::uint8_t> bytes;
    ReadFileOrThrow(file_name, bytes, folder);
    return decode(bytes);
  });
}

}  // namespace platform
