#pragma once
// The skin's element objects: which picture files a control shows, and for a
// two-state button which state it is in. Drawing goes through the image's
// surface, so transparent parts of a picture keep what was drawn before.
#include <memory>
#include <string>

#include "platform/graphics/picture.h"
#include "platform/ui/image.h"

using platform::TImage;

// A two-state button.
class TButtonplay {
 public:
  bool Active = false;
  std::string ActiveFile;  // shown while Active
  std::string IdleFile;    // shown while not Active
};

// A single picture.
class TGrobj {
 public:
  std::string PictureFile;
};

// The ten digit pictures of the time displays.
class TCifra {
 public:
  std::string DigitFiles[10];
  // The picture of digit d (0..9).
  std::shared_ptr<const platform::Picture> DigitGraphic(int d) const;
};

// The picture named by a skin line, loaded from the program's folder. Decoded
// pictures are kept, keyed by file name, until ReleaseSkinPictures().
std::shared_ptr<const platform::Picture> LoadGraphic(const std::string& name);
void ReleaseSkinPictures();

// Inverts the button's Active and draws the picture of its new state.
void ToggleDraw(TImage* image, TButtonplay* button);
// Draws the element's picture.
void DrawGraphic(TImage* image, TGrobj* graphic);
// Sizes the image to the picture (height, then width) and draws it at (0, 0).
void DrawSized(TImage* image, const platform::Picture& picture);
