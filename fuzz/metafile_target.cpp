// The libFuzzer targets of the metafile formats, linked to their players
// alone; FUZZ_READER names the reader in metafile_readers.h.
#include <cstdint>

#include "fuzz/metafile_readers.h"
#include "fuzz/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Reader* const reader = fuzz::FindReader(fuzz::kMetafileReaders, FUZZ_READER);
  return fuzz::Feed(reader, {data, size});
}
