// The libFuzzer targets of the raster formats, linked to their decoders
// alone; FUZZ_READER names the reader in raster_readers.h.
#include <cstdint>

#include "fuzz/raster_readers.h"
#include "fuzz/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Reader* const reader = fuzz::FindReader(fuzz::kRasterReaders, FUZZ_READER);
  return fuzz::Feed(reader, {data, size});
}
