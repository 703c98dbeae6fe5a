// One libFuzzer target; FUZZ_READER names its reader in readers.h. A
// platform::Exception is the reader refusing damaged input, which is fine;
// any other exception escapes and libFuzzer reports it.
#include <cstdint>
#include <cstdlib>

#include "fuzz/readers.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Reader* const reader = fuzz::FindReader(FUZZ_READER);
  if (reader == nullptr) std::abort();
  try {
    reader->read({data, size});
  } catch (const platform::Exception&) {
  }
  return 0;
}
