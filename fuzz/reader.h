#pragma once
// A reader of bytes under its fuzz target's name, and one input fed to it. A
// reader returns normally or raises a platform::Exception for damaged input;
// anything else (a crash, another exception, a sanitizer report) is a finding.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/errors.h"

namespace fuzz {

using Read = void (*)(std::span<const std::uint8_t> data);

struct Reader {
  const char* name;
  Read read;
};

// nullptr when none of `readers` has the name.
inline const Reader* FindReader(std::span<const Reader> readers, std::string_view name) {
  for (const Reader& reader : readers) {
    if (name == reader.name) return &reader;
  }
  return nullptr;
}

// A libFuzzer target's step: a refusal is fine, any other exception escapes
// for libFuzzer to report; a target with no reader stops at once.
inline int Feed(const Reader* reader, std::span<const std::uint8_t> data) {
  if (reader == nullptr) std::abort();
  try {
    reader->read(data);
  } catch (const platform::Exception&) {
  }
  return 0;
}

}  // namespace fuzz
