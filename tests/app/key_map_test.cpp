// The key map: which key, with which modifiers, does what.
#include "app/key_map.h"

#include <gtest/gtest.h>

namespace {

using app::KeyAction;
using platform::kAlt;
using platform::kCtrl;
using platform::Key;
using platform::kShift;

// Runs a table of keys, characters and modifiers through app::ActionForKey and compares each
// answer with the action the row names. The function is called directly, without a window or a
// player, so a failure here points at the mapping and not at what the action does. Rows that give
// an action stand beside rows with other modifiers that must give kNone, so a mapping that became
// too generous fails as well.
TEST(KeyMapTest, KeysAndModifiersGiveTheirActions) {
  const struct {
    Key key;
    // Holds a character for Key::kCharacter; rows for named keys, the keypad ones included, pass
    // 0.
    char32_t character;
    // A bit mask, 0 for no modifier. Extra modifiers can matter: 'q' closes with kCtrl alone,
    // while kCtrl | kShift gives kNone.
    int modifiers;
    KeyAction action;
  } cases[] = {
      {Key::kTab, 0, 0, KeyAction::kFocusNext},
      {Key::kTab, 0, kShift, KeyAction::kFocusPrevious},
      {Key::kTab, 0, kCtrl, KeyAction::kNone},  // the window manager's
      {Key::kTab, 0, kAlt, KeyAction::kNone},
      {Key::kLeft, 0, 0, KeyAction::kFocusLeft},
      {Key::kRight, 0, 0, KeyAction::kFocusRight},
      {Key::kUp, 0, 0, KeyAction::kFocusUp},
      {Key::kDown, 0, 0, KeyAction::kFocusDown},
      {Key::kLeft, 0, kShift, KeyAction::kSeekBack},
      {Key::kRight, 0, kShift, KeyAction::kSeekForward},
      {Key::kUp, 0, kShift, KeyAction::kNone},
      {Key::kRight, 0, kCtrl, KeyAction::kNone},
      {Key::kReturn, 0, 0, KeyAction::kChoose},
      {Key::kReturn, 0, kAlt, KeyAction::kNone},
      {Key::kBackspace, 0, 0, KeyAction::kBack},
      {Key::kEscape, 0, 0, KeyAction::kBack},
      {Key::kCharacter, ' ', 0, KeyAction::kPlayPause},
      {Key::kCharacter, ' ', kCtrl, KeyAction::kNone},
      {Key::kCharacter, 's', 0, KeyAction::kStop},
      {Key::kCharacter, 'S', 0, KeyAction::kStop},  // Caps Lock
      {Key::kCharacter, 's', kCtrl, KeyAction::kNone},
      {Key::kCharacter, 't', 0, KeyAction::kToggleTime},
      {Key::kCharacter, 't', kAlt, KeyAction::kNone},
      {Key::kF1, 0, 0, KeyAction::kHelp},
      {Key::kCharacter, 'q', kCtrl, KeyAction::kClose},
      {Key::kCharacter, 'Q', kCtrl, KeyAction::kClose},
      {Key::kCharacter, 'q', 0, KeyAction::kNone},
      {Key::kCharacter, 'q', kCtrl | kShift, KeyAction::kNone},
      {Key::kCharacter, 'q', kCtrl | kAlt, KeyAction::kNone},
      {Key::kCharacter, '+', 0, KeyAction::kVolumeUp},
      {Key::kCharacter, '=', kShift, KeyAction::kVolumeUp},  // '+' on a US layout
      {Key::kCharacter, '=', 0, KeyAction::kVolumeUp},
      {Key::kCharacter, '=', kCtrl, KeyAction::kNone},
      {Key::kCharacter, '-', 0, KeyAction::kVolumeDown},
      {Key::kKeypadPlus, 0, 0, KeyAction::kVolumeUp},
      {Key::kKeypadMinus, 0, 0, KeyAction::kVolumeDown},
      {Key::kMediaPlay, 0, 0, KeyAction::kPlayPause},
      {Key::kMediaPause, 0, 0, KeyAction::kPause},
      {Key::kMediaStop, 0, 0, KeyAction::kStop},
      {Key::kMediaNext, 0, 0, KeyAction::kNext},
      {Key::kMediaPrevious, 0, kShift | kCtrl, KeyAction::kPrevious},  // whatever is held
      {Key::kCharacter, 'x', 0, KeyAction::kNone},
      {Key::kNone, 0, 0, KeyAction::kNone},
  };
  for (const auto& c : cases) {
    // The casts print the key as its number and the character as a letter; the table's characters
    // are ASCII, so narrowing loses nothing.
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << " '" << static_cast<char>(c.character)
                                    << "' modifiers " << c.modifiers);
    // EXPECT rather than ASSERT lets the rows after a wrong one run too.
    EXPECT_EQ(app::ActionForKey(c.key, c.character, c.modifiers), c.action);
  }
}

}  // namespace
