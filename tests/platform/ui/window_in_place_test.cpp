// A window that offers its own pixels is drawn into them: the form keeps no
// frame of its own, a partial repaint leaves the rest as it was drawn, and a
// buffer made anew is drawn whole.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/memory/memory_display.h"
#include "platform/graphics/picture/picture.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr std::uint32_t kGarbage = 0x123456;

// Offers a buffer of its own, as a window system's surface would be.
class InPlaceWindow : public NativeWindow {
 public:
  explicit InPlaceWindow(std::unique_ptr<NativeWindow> inner) : inner_(std::move(inner)) {}
  int Id() const override { return inner_->Id(); }
  void SetBounds(const Rect& b) override { inner_->SetBounds(b); }
  void Show() override { inner_->Show(); }
  void Hide() override { inner_->Hide(); }
  void Raise() override { inner_->Raise(); }
  std::uint32_t* Pixels(int width, int height, bool& fresh) override {
    fresh = renewed_;
    renewed_ = false;
    buffer_.resize(static_cast<std::size_t>(width) * height, kGarbage);
    return buffer_.data();
  }
  void Present(const std::uint32_t* pixels, int w, int h, std::span<const Rect> dirty) override {
    in_place = pixels == buffer_.data();
    last_dirty.assign(dirty.begin(), dirty.end());
    inner_->Present(pixels, w, h, dirty);
  }
  // The window system made the buffer anew: nothing in it is drawn.
  void Renew() {
    std::fill(buffer_.begin(), buffer_.end(), kGarbage);
    renewed_ = true;
  }
  std::uint32_t At(int x, int y, int width) const {
    return buffer_[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
  }

  bool in_place = false;
  std::vector<Rect> last_dirty;

 private:
  std::unique_ptr<NativeWindow> inner_;
  std::vector<std::uint32_t> buffer_;
  bool renewed_ = true;  // a new window's buffer holds nothing drawn
};

class InPlaceDisplay : public MemoryDisplay {
 public:
  std::unique_ptr<NativeWindow> CreateWindow(int width, int height) override {
    auto window = std::make_unique<InPlaceWindow>(MemoryDisplay::CreateWindow(width, height));
    last = window.get();
    return window;
  }
  InPlaceWindow* last = nullptr;
};

TEST(FormInPlace, DrawsIntoTheWindowsPixelsAndKeepsNoFrame) {
  constexpr int kWidth = 40, kHeight = 30;
  constexpr std::uint32_t kFace = 0xF0F0F0, kRed = 0xFF0000;
  InPlaceDisplay display;
  EventLoop app(display);
  Window form(app, "form", kWidth, kHeight);
  form.SetColor(kFace);
  ImageView* square = form.AddImage("square");
  square->SetAutoSize(true);
  square->SetPicture(std::make_shared<const Picture>(AllocatePicture(10, 10, kOpaque | kRed)));
  square->SetLeft(5);
  square->SetTop(5);
  form.Show();
  app.RunPending();
  InPlaceWindow& window = *display.last;
  EXPECT_TRUE(window.in_place);
  EXPECT_TRUE(form.Frame().empty());
  const auto check = [&](const char* when, int red_left) {
    SCOPED_TRACE(when);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool red = x >= red_left && x < red_left + 10 && y >= 5 && y < 15;
        ASSERT_EQ(window.At(x, y, kWidth), red ? kRed : kFace) << x << "," << y;
      }
    }
  };
  check("first paint", 5);

  // Only the square's old and new places are drawn; what lies outside them
  // is still what the first paint drew.
  square->SetLeft(20);
  app.RunPending();
  ASSERT_FALSE(window.last_dirty.empty());
  for (const Rect& rect : window.last_dirty) EXPECT_LT(rect.width, kWidth);
  check("moved", 20);

  // A buffer made anew is drawn whole, however little was asked for.
  window.Renew();
  square->SetVisible(false);
  square->SetVisible(true);
  app.RunPending();
  check("renewed", 20);
}

}  // namespace
}  // namespace platform
