/*
 * Draws the skin elements' pictures onto images, fetching them through one program-wide cache
 * keyed by AppDir plus the name, so AppDir must be set before the first draw.
 */
#include "skin/skin_elements.h"

#include <map>

#include "app/player_state.h"
#include "platform/graphics/picture_loader.h"

namespace {

std::map<std::string, std::shared_ptr<const platform::Picture>>& Cache() {
  // Built on the first call, so the map exists whenever a picture is asked for.
  static std::map<std::string, std::shared_ptr<const platform::Picture>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const platform::Picture> LoadGraphic(const std::string& name) {
  const std::string file = AppDir + name;
  auto& cache = Cache();
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  auto picture = std::make_shared<const platform::Picture>(platform::LoadPictureFile(file));
  cache.emplace(file, picture);
  return picture;
}

// Pictures still held through a shared_ptr elsewhere stay alive; a later LoadGraphic decodes the
// file again.
void ReleaseSkinPictures() { Cache().clear(); }

std::shared_ptr<const platform::Picture> TCifra::DigitGraphic(int d) const { return LoadGraphic(DigitFiles[d]); }

void DrawSized(TImage* image, const platform::Picture& picture) {
  image->SetHeight(picture.height);
  image->SetWidth(picture.width);
  image->DrawOnSurface(picture);
}

void ToggleDraw(TImage* image, TButtonplay* button) {
  button->Active = !button->Active;
  const auto picture = LoadGraphic(button->Active ? button->ActiveFile : button->IdleFile);
  DrawSized(image, *picture);
}

// The temporary shared_ptr lives until DrawSized returns, which keeps the picture valid during the
// draw.
void DrawGraphic(TImage* image, TGrobj* graphic) { DrawSized(image, *LoadGraphic(graphic->PictureFile)); }
