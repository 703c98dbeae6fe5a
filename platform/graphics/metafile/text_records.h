#pragma once
// The font and text records of both metafile formats, read into logical
// fonts and text records. Each reader starts after the record's header and
// raises PictureError (through the reader, naming the record) for a record
// too short for what it claims. Private to platform/graphics.
#include "platform/graphics/metafile/charset.h"
#include "platform/graphics/metafile/object_table.h"
#include "platform/graphics/metafile/text.h"
#include "platform/graphics/picture/byte_reader.h"

namespace platform::metafile {

// The face name is in the font's character set.
Font ReadWmfFont(ByteReader& params, CodePages& pages);
TextRecord ReadWmfTextOut(ByteReader& params);
TextRecord ReadWmfExtTextOut(ByteReader& params);

// After the font's object index.
Font ReadEmfFont(ByteReader& params);
// `record` reads the whole record (its offsets count from the record's
// start) and stands after its header.
TextRecord ReadEmfExtTextOut(ByteReader& record, bool utf16);
TextRecord ReadEmfSmallTextOut(ByteReader& record);

}  // namespace platform::metafile
