// Menu navigation: placeholders until the menu is shown.
#include "app/player.h"

void TForm1::actSetButtonStatusExecute() {}
void TForm1::actDrowDerExecute() {}
void TForm1::actBackExecute() {}
void TForm1::actMouseClickExecute(TImage*) {}
void TForm1::Image1MouseMove(TImage*, int, int) {}
void TForm1::fonMouseMove(TImage*, int, int) {}
int TForm1::ItemIndexOf(TImage*) const { return 0; }
