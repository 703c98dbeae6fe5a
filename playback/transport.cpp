// Transport buttons and the playback tick: placeholders until media plays.
#include "app/player.h"

void TForm1::playImageMouseDown(TImage*, MouseButton, int, int) {}
void TForm1::pauseImageMouseDown(TImage*, MouseButton, int, int) {}
void TForm1::StopImageMouseDown(TImage*, MouseButton, int, int) {}
void TForm1::Timer1Timer() {}
void TForm1::PlaySelected() {}
