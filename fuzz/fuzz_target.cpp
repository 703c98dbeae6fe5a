// The libFuzzer targets of the menu, skin and media readers; FUZZ_READER
// names the reader in readers.h.
#include <cstdint>

#include "fuzz/reader.h"
#include "fuzz/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Reader* const reader = fuzz::FindReader(fuzz::kOtherReaders, FUZZ_READER);
  return fuzz::Feed(reader, {data, size});
}
