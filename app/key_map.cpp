/*
 * Looks a key press up in a fixed table and gives its action; nothing is kept between calls.
 * ActionForKey folds capitals to small letters, then takes the first row whose key, modifiers and,
 * for a character key, character fit. No two rows fit the same press, so their order is free.
 */
#include "app/key_map.h"

namespace app {

namespace {

using platform::kCtrl;
using platform::Key;
using platform::kShift;

// Below zero, so neither can equal a set of held modifier bits.
constexpr int kAnyShift = -1;  // with or without Shift, nothing else
constexpr int kAnything = -2;  // whatever is held

struct KeyBinding {
  Key key;
  char32_t character;
  int modifiers;  // exact, or kAnyShift / kAnything
  KeyAction action;
};

// Letters must be small here, as capitals are folded before the comparison. The 0 given as
// character for the other keys is never compared.
constexpr KeyBinding kBindings[] = {
    {Key::kTab, 0, 0, KeyAction::kFocusNext},
    {Key::kTab, 0, kShift, KeyAction::kFocusPrevious},
    {Key::kLeft, 0, 0, KeyAction::kFocusLeft},
    {Key::kRight, 0, 0, KeyAction::kFocusRight},
    {Key::kUp, 0, 0, KeyAction::kFocusUp},
    {Key::kDown, 0, 0, KeyAction::kFocusDown},
    {Key::kReturn, 0, 0, KeyAction::kChoose},
    {Key::kBackspace, 0, 0, KeyAction::kBack},
    {Key::kEscape, 0, 0, KeyAction::kBack},
    {Key::kCharacter, ' ', 0, KeyAction::kPlayPause},
    {Key::kCharacter, 's', 0, KeyAction::kStop},
    {Key::kLeft, 0, kShift, KeyAction::kSeekBack},
    {Key::kRight, 0, kShift, KeyAction::kSeekForward},
    {Key::kCharacter, 't', 0, KeyAction::kToggleTime},
    {Key::kF1, 0, 0, KeyAction::kHelp},
    {Key::kCharacter, 'q', kCtrl, KeyAction::kClose},
    // '+' is Shift and '=' on many layouts, a key of its own on others.
    {Key::kCharacter, '+', kAnyShift, KeyAction::kVolumeUp},
    {Key::kCharacter, '=', kAnyShift, KeyAction::kVolumeUp},
    {Key::kCharacter, '-', 0, KeyAction::kVolumeDown},
    {Key::kKeypadPlus, 0, kAnyShift, KeyAction::kVolumeUp},
    {Key::kKeypadMinus, 0, kAnyShift, KeyAction::kVolumeDown},
    {Key::kMediaPlay, 0, kAnything, KeyAction::kPlayPause},
    {Key::kMediaPause, 0, kAnything, KeyAction::kPause},
    {Key::kMediaStop, 0, kAnything, KeyAction::kStop},
    {Key::kMediaNext, 0, kAnything, KeyAction::kNext},
    {Key::kMediaPrevious, 0, kAnything, KeyAction::kPrevious},
};

bool ModifiersMatch(int wanted, int held) {
  if (wanted == kAnything) return true;
  // Shift is taken out and nothing may remain: '+' with Ctrl held is refused.
  if (wanted == kAnyShift) return (held & ~kShift) == 0;
  return wanted == held;
}

}  // namespace

KeyAction ActionForKey(Key key, char32_t character, int modifiers) {
  // Caps Lock or Shift may give a capital; the key is the same.
  if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
  // The fold leaves the modifiers as they are: 'S' with none held stops, while 'S' with Shift held
  // finds no row.
  for (const KeyBinding& binding : kBindings) {
    if (binding.key != key || !ModifiersMatch(binding.modifiers, modifiers)) continue;
    if (key == Key::kCharacter && binding.character != character) continue;
    return binding.action;
  }
  return KeyAction::kNone;
}

}  // namespace app
