#pragma once
// The readers that the fuzz targets, the replay test and the replay bench
// feed with bytes, one per target name; a target's corpus and regressions
// live in fuzz/corpus/<name>/ and fuzz/regressions/<name>/. The pictures'
// readers are in raster_readers.h and metafile_readers.h, so their targets
// link those decoders alone; here are the rest, and all of them in one table.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/metafile_readers.h"
#include "fuzz/raster_readers.h"
#include "fuzz/reader.h"
#include "menu/menu_check.h"
#include "menu/menu_decoder.h"
#include "menu/menu_parser.h"
#include "platform/errors.h"
#include "platform/files/line_list.h"
#include "platform/graphics/picture_loader.h"
#include "platform/media/mp3_length.h"
#include "skin/skin_file.h"

namespace fuzz {

inline std::string_view Text(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

inline void ReadCodedMenu(std::span<const std::uint8_t> data) { menu::DecodeText(menu::JoinCodedLines(Text(data))); }

// The parser alone: picture names are not opened, so what the input names on
// this machine does not matter.
inline void ReadMenuTree(std::span<const std::uint8_t> data) {
  menu::ParseMenu(std::string(Text(data)), [](const std::string&) { return nullptr; });
}

// The author tools' check: wherever the player refuses a text, the review
// must have placed an error; a refusal it cannot place is a finding. Picture
// names are judged by themselves, as the menu coder judges them.
inline void ReadMenuCheck(std::span<const std::uint8_t> data) {
  auto name_only = [](const std::string& name) -> std::shared_ptr<const platform::Picture> {
    platform::CheckPictureExtension(name);
    return nullptr;
  };
  const menu::MenuCheck check = menu::CheckMenuText(std::string(Text(data)), name_only);
  if (!check.Refused()) return;
  for (const menu::MenuNote& note : check.notes) {
    if (note.error && note.place) throw platform::MenuError(note.message);
  }
  throw std::logic_error("the player refuses a text the review finds no mistake in");
}

// Every field, each as the player asks for it; a bad one does not keep the
// others from being read.
inline void ReadSkinFile(std::span<const std::uint8_t> data) {
  const skin::SkinFile file(platform::LineList::Decode(Text(data)));
  auto field = [](auto read) {
    try {
      read();
    } catch (const platform::Exception&) {
    }
  };
  field([&] { file.WindowSize(); });
  field([&] { file.PictureNames(); });
  for (const skin::ElementLayout& layout : skin::kSkinLayout) {
    field([&] { file.Pictures(layout.element); });
    if (layout.placing != skin::Placing::kAtPlace) continue;
    for (int image = 0; image < skin::ImageCount(layout); ++image) field([&] { file.PlaceOf(layout.element, image); });
  }
  field([&] { file.SplashTime(); });
}

// The head as a whole small file and as the start of a large one, and the
// walk over the frames of the whole file, read in short pieces as from a
// file that may also end sooner than its size said.
inline void ReadMp3Head(std::span<const std::uint8_t> data) {
  platform::Mp3Length(data, data.size());
  platform::Mp3Length(data, data.size() + (std::uint64_t{1} << 32));
  const auto read = [data](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
    if (offset >= data.size()) return 0;
    const std::size_t n = std::min<std::size_t>(into.size(), data.size() - static_cast<std::size_t>(offset));
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
    return n;
  };
  platform::Mp3FramesLength(data.size(), read);
  platform::Mp3FramesLength(data.size() + 1000, read);
}

inline constexpr Reader kOtherReaders[] = {
    {"coded_menu", ReadCodedMenu}, {"menu_tree", ReadMenuTree}, {"menu_check", ReadMenuCheck},
    {"skin_file", ReadSkinFile},   {"mp3_head", ReadMp3Head},
};

template <std::size_t... kSizes>
constexpr auto JoinReaders(const Reader (&... groups)[kSizes]) {
  std::array<Reader, (kSizes + ...)> all{};
  auto at = all.begin();
  ((at = std::copy(std::begin(groups), std::end(groups), at)), ...);
  return all;
}

inline constexpr auto kReaders = JoinReaders(kRasterReaders, kMetafileReaders, kOtherReaders);

inline const Reader* FindReader(std::string_view name) { return FindReader(kReaders, name); }

}  // namespace fuzz
