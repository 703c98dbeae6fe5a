#pragma once
// The metafile players' readers, which need the metafile decoders alone.
#include "fuzz/raster_readers.h"
#include "platform/graphics/metafile/emf_decoder.h"
#include "platform/graphics/metafile/wmf_decoder.h"

namespace fuzz {

inline constexpr Reader kMetafileReaders[] = {
    {"wmf", ReadPicture<platform::DecodeWmf>},
    {"emf", ReadPicture<platform::DecodeEmf>},
};

}  // namespace fuzz
