/*
 * The splash reaches the main window through the global Form1, which must be set before FormCreate
 * runs or the splash hides.
 */
#include "app/zastavka.h"

#include "app/player.h"
#include "app/player_state.h"

TForm2::TForm2(platform::TApplication& owner) : TForm(owner, "Form2", 612, 393) {
  Form2 = this;
  Image1 = AddImage("Image1");
  Image1->SetAlignClient(true);
  Image1->SetStretch(true);
  OnHide = [this](platform::TForm*) { FormHide(); };
}

TForm2::~TForm2() {
  // A later TForm2 may have taken over the global; its pointer must survive.
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate() {
  SetWidth(Form1->Width());
  SetHeight(Form1->Height());
  Show();
}

void TForm2::FormHide() {
  Form1->DoubleBuffered = true;
  // The splash is shown once; its picture is not needed again.
  Image1->SetPicture(nullptr);
}
