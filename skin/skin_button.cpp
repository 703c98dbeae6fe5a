/*
 * Paints a button's idle or active picture, taken from the shared cache, on its image.
 */
#include "skin/skin_button.h"

namespace skin {

void DrawSized(platform::ImageView& image, const platform::Picture& picture) {
  image.SetHeight(picture.height);
  image.SetWidth(picture.width);
  image.DrawOnSurface(picture);
}

void SkinButton::SetActive(bool active) {
  // Stored before the picture loads, so a failed load still leaves the new state set.
  active_ = active;
  DrawSized(image_, *pictures_.Get(active ? looks_.active : looks_.idle));
}

}  // namespace skin
