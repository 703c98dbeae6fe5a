#pragma once

// Checks that the skin's pictures exist (one error box per missing file, in
// line order, each requesting the end of the program), hands the picture
// names to the element objects and places the images.
void LoadSkin();

// Line n of player.ini as a number; raises the conversion error.
int SkinNumber(int line);
