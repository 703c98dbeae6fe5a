#pragma once
// The splash window: one picture, stretched over the whole window.
#include "platform/ui/form.h"

class TForm2 : public platform::TForm {
 public:
  explicit TForm2(platform::TApplication& owner);
  ~TForm2() override;

  platform::TImage* Image1;

  // Takes the main window's size and shows itself.
  void FormCreate();
  // From now on the main window paints through an off-screen buffer.
  void FormHide();
};
