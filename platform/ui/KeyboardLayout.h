#pragma once

// The keyboard language and Caps Lock, read from the X keyboard at every call,
// so a layout switched by another program (the desktop's layout switcher,
// setxkbmap, XkbLockGroup) counts from its next key on.
//
// The language is that of the active XKB group's layout, as the classic
// keyboard-layout language numbers: Greek ("gr") 1032, an English Latin
// layout ("us", "gb", ...) 1033, some others their own number, else 0.

#include <string>
#include <string_view>

namespace platform::ui {

int keyboard_language();
// Caps Lock is locked on.
bool caps_lock_on();

// Pure parts, for tests. The layout of group `group` (0-based) in an XKB
// symbols string such as "pc+us+gr:2+inet(evdev)" ("gr"); "" when there is none.
std::string layout_of_group(std::string_view symbols, int group);
int language_of_layout(std::string_view layout);

}
