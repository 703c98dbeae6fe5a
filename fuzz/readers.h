#pragma once
// The readers that the fuzz targets, the replay test and the replay bench
// feed with bytes, one per target name; a target's corpus and regressions
// live in fuzz/corpus/<name>/ and fuzz/regressions/<name>/. A reader returns
// normally or raises a platform::Exception for damaged input; anything else
// (a crash, another exception, a sanitizer report) is a finding.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "menu/coder_decoder.h"
#include "platform/graphics/picture_loader.h"

namespace fuzz {

using Read = void (*)(std::span<const std::uint8_t> data);

struct Reader {
  const char* name;
  Read read;
};

template <const char* kExtension>
void ReadPicture(std::span<const std::uint8_t> data) {
  platform::DecodePicture(kExtension, data);
}

inline constexpr char kBmp[] = "bmp";
inline constexpr char kIco[] = "ico";
inline constexpr char kGif[] = "gif";
inline constexpr char kJpeg[] = "jpg";
inline constexpr char kWmf[] = "wmf";
inline constexpr char kEmf[] = "emf";

inline void ReadCodedMenu(std::span<const std::uint8_t> data) {
  DecodeText(JoinCodedLines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())));
}

inline constexpr Reader kReaders[] = {
    {"bmp", ReadPicture<kBmp>}, {"ico", ReadPicture<kIco>}, {"gif", ReadPicture<kGif>},
    {"jpeg", ReadPicture<kJpeg>}, {"wmf", ReadPicture<kWmf>}, {"emf", ReadPicture<kEmf>},
    {"coded_menu", ReadCodedMenu},
};

inline const Reader* FindReader(std::string_view name) {
  for (const Reader& reader : kReaders) {
    if (name == reader.name) return &reader;
  }
  return nullptr;
}

}  // namespace fuzz
