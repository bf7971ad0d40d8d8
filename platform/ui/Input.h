#pragma once

// Mouse and key events as the kit's windows see them.
//
// Buttons use the classic toolkit's numbers: 1 left, 2 right, 4 middle (X
// buttons 1, 3, 2). Shift state is a mask: 1 Shift, 2 Ctrl, 4 Alt.

#include <cstdint>
#include <string>

namespace platform::ui {

namespace MouseButton {
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Middle = 4;
}

namespace ShiftMask {
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;
}

struct MouseEvent {
    int button = 0; // MouseButton value; 0 for a move with no button held
    int shift = 0;  // ShiftMask bits
    int x = 0;      // pixels, relative to the control
    int y = 0;
    int screen_x = 0; // where the pointer was on the screen at the event
    int screen_y = 0;
};

// Key codes follow the classic virtual-key numbers for the keys the kit uses:
// Back 8, Tab 9, Return 13, Shift 16, Control 17, Menu (Alt) 18, Pause 19, Capital 20,
// Escape 27, Space 32, PageUp 33, PageDown 34, End 35, Home 36, Left 37, Up 38,
// Right 39, Down 40, Insert 45, Delete 46, '0'..'9' 48-57, 'A'..'Z' 65-90 (also for
// the Greek letters on the same keys), F1..F12 112-123. Others are 0.
namespace KeyCode {
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Delete = 46;
}

struct KeyEvent {
    int key_code = 0;       // KeyCode / virtual-key number (see above)
    int shift = 0;          // ShiftMask bits
    int scan_code = 0;      // set-1 (DirectInput) number of the physical key
    uint32_t keyval = 0;    // the X key symbol, for the rare caller that needs it
    std::string text;       // UTF-8 character the key types, if any
};

// Maps an X key symbol to the virtual-key number above (0 when unknown) and an
// X hardware key code to the set-1 scan code. Pure functions.
int key_code_from_keysym(uint32_t keysym, uint16_t hardware_keycode);
int scan_code_from_x_keycode(uint16_t hardware_keycode);
// The character (Unicode) an X key symbol types: Latin-1, the symbols that
// carry their Unicode number, the Greek letters; 0 for the others.
uint32_t unicode_from_keysym(uint32_t keysym);
// The modifier state a key event reports: the state after the key, so that
// pressing Ctrl alone reports Ctrl and releasing it no longer does (X reports
// the state before the key).
int shift_after_key(int shift_before, int key_code, bool pressed);
// The shift mask of an X event's modifier state (Shift, Control, Mod1 = Alt).
int shift_from_x(unsigned x_state);
// X button number (1 left, 2 middle, 3 right) to the classic number, 0 for others.
int mouse_button_from_x(unsigned x_button);

}
