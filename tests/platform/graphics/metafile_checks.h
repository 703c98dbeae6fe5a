#pragma once
// Pixel expectations shared by the WMF and EMF record tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/picture/picture.h"

namespace metafile_test {

struct PixelCheck {
  int x, y;
  std::uint32_t expected;
};

inline void ExpectPixels(const platform::Picture& picture, const std::vector<PixelCheck>& checks,
                         const std::string& what) {
  for (const auto& c : checks) {
    EXPECT_EQ(picture.At(c.x, c.y), c.expected) << what << " at (" << c.x << ", " << c.y << ")";
  }
}

}  // namespace metafile_test
