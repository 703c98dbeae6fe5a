#pragma once
// What each key does in the main window: one table from a key and its
// modifiers to an action, so the keyboard can be read (and documented) in
// one place.
#include "platform/display/display.h"

namespace app {

enum class KeyAction {
  kNone,
  kFocusNext,
  kFocusPrevious,
  kFocusLeft,
  kFocusRight,
  kFocusUp,
  kFocusDown,
  kChoose,
  kBack,
  kPlayPause,
  kPause,
  kStop,
  kNext,
  kPrevious,
  kSeekBack,
  kSeekForward,
  kToggleTime,
  kHelp,
  kClose,
  kVolumeUp,
  kVolumeDown,
};
// The number of actions, kNone among them: kept with the last one above.
inline constexpr int kKeyActionCount = static_cast<int>(KeyAction::kVolumeDown) + 1;

// The action of the key `key` (with `character` for a character key) held
// with `modifiers` (platform::kShift | kCtrl | kAlt). Modifiers must match
// exactly, except that Shift is free where a layout needs it to type the
// character ('+') and the media keys act whatever is held.
KeyAction ActionForKey(platform::Key key, char32_t character, int modifiers);

inline KeyAction ActionForKey(const platform::DisplayEvent& event) {
  return ActionForKey(event.key, event.character, event.modifiers);
}

}  // namespace app
