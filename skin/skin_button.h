#pragma once
// Skin elements drawn on the main window's images. Drawing goes through the
// image's surface, so transparent parts of a picture keep what was drawn
// before: a button's looks are painted one over the other.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "skin/picture_cache.h"
#include "skin/skin_file.h"

namespace skin {

// Sizes the image to the picture (height, then width) and paints it at (0, 0).
void DrawSized(platform::ImageView& image, const platform::Picture& picture);

// A button with an idle and an active look.
class SkinButton {
 public:
  SkinButton(platform::ImageView& image, ButtonLooks looks, PictureCache& pictures)
      : image_(image), looks_(std::move(looks)), pictures_(pictures) {}

  bool Active() const { return active_; }
  // Takes the state and draws its look, also when the state is unchanged.
  void SetActive(bool active);
  void Toggle() { SetActive(!active_); }

 private:
  platform::ImageView& image_;
  ButtonLooks looks_;
  PictureCache& pictures_;
  bool active_ = false;
};

// The ten digit pictures of the time displays.
class DigitPictures {
 public:
  // `names` of the digits 0 to 9.
  DigitPictures(std::vector<std::string> names, PictureCache& pictures)
      : names_(std::move(names)), pictures_(pictures) {}
  // The picture of digit d (0..9).
  std::shared_ptr<const platform::Picture> Digit(int d) const { return pictures_.Get(names_[d]); }

 private:
  std::vector<std::string> names_;
  PictureCache& pictures_;
};

}  // namespace skin
