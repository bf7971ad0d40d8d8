#pragma once

// X hardware key code to the PC set-1 (DirectInput) number of the key: the X
// key code minus 8 is the Linux evdev code, which is the set-1 code for the
// main block; extended keys get their set-1 code plus 128. Header-only so
// that the engine library can use the same table.

#include <cstdint>

namespace platform::ui {

constexpr int set1_scan_code(uint16_t x_keycode)
{
    if (x_keycode < 8)
        return 0;
    int evdev = x_keycode - 8;
    if (evdev >= 1 && evdev <= 88)
        return evdev;
    switch (evdev) {
    case 96: return 156;  // keypad Enter
    case 97: return 157;  // right Ctrl
    case 98: return 181;  // keypad /
    case 99: return 183;  // Print
    case 100: return 184; // right Alt / AltGr
    case 102: return 199; // Home
    case 103: return 200; // Up
    case 104: return 201; // Page Up
    case 105: return 203; // Left
    case 106: return 205; // Right
    case 107: return 207; // End
    case 108: return 208; // Down
    case 109: return 209; // Page Down
    case 110: return 210; // Insert
    case 111: return 211; // Delete
    default: return 0;
    }
}

}
