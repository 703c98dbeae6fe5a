#pragma once
// What the person at the screen may do with the player beyond playing: the
// run gives it to the main window, which asks it, so no other object need
// change the window's controls.

namespace app {

struct WindowPolicy {
  // The close button, Ctrl+Q and the window system's close end the player.
  bool may_close = true;
  // The help button and F1 open the help page (in a browser).
  bool help = true;
};

}  // namespace app
