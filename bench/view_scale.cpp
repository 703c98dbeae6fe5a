// The cost of showing a frame larger: a 612 x 393 skin frame rendered onto
// a 3840 x 2160 screen, whole (a full repaint) and for a small change (the
// seek thumb moving), fitted with blending and at a whole scale of 4. Prints
// one line per case: "<case> <median ms>" over 15 runs after a warm-up.
// Usage: bench_view_scale
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/display/view.h"

namespace {

constexpr int kWidth = 612, kHeight = 393;

double MedianMs(const platform::ViewTransform& view, const std::vector<std::uint32_t>& frame,
                const platform::Rect& change) {
  const platform::Rect target = view.WindowRectOf(change);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(target.width) * target.height);
  std::vector<double> times;
  for (int run = 0; run < 16; ++run) {
    const auto start = std::chrono::steady_clock::now();
    view.Render(frame.data(), target, out.data(), target.width);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (run > 0) times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  const platform::Rect whole{0, 0, kWidth, kHeight};
  const platform::Rect thumb{300, 160, 9, 12};
  const platform::ViewTransform fitted = platform::ViewTransform::Fitted(kWidth, kHeight, 3840, 2160);
  const platform::ViewTransform scaled = platform::ViewTransform::Scaled(kWidth, kHeight, 4);
  std::printf("fitted-4k-whole %.2f\n", MedianMs(fitted, frame, whole));
  std::printf("fitted-4k-thumb %.3f\n", MedianMs(fitted, frame, thumb));
  std::printf("scale4-whole %.2f\n", MedianMs(scaled, frame, whole));
  std::printf("scale4-thumb %.3f\n", MedianMs(scaled, frame, thumb));
  return 0;
}
