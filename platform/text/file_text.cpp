/*
 * Turns raw file bytes into UTF-8, with the leading byte order mark alone deciding how.
 */
#include "platform/text/file_text.h"

#include "platform/text/cp1251.h"

namespace platform {

std::string DecodeFileText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) return std::string(bytes.substr(kUtf8ByteOrderMark.size()));
  return Cp1251ToUtf8(bytes);
}

}  // namespace platform
