#include "platform/ui/Input.h"
#include "platform/ui/ScanCode.h"

#include <X11/keysym.h>

namespace platform::ui {

int scan_code_from_x_keycode(uint16_t keycode) { return set1_scan_code(keycode); }

int key_code_from_keysym(uint32_t keysym, uint16_t keycode)
{
    // Letter and digit keys by their place on the keyboard, so that a Greek
    // layout gives the same numbers as a Latin one.
    static char const rows[][11] = { "1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM" };
    static int const row_start[] = { 2, 16, 30, 44 };
    int scan = keycode >= 8 ? keycode - 8 : 0;
    for (int r = 0; r < 4; ++r) {
        int i = scan - row_start[r];
        if (i >= 0 && i < 10 && rows[r][i])
            return rows[r][i];
    }
    switch (keysym) {
    case XK_BackSpace: return 8;
    case XK_Tab: case XK_ISO_Left_Tab: return 9;
    case XK_Return: case XK_KP_Enter: return 13;
    case XK_Shift_L: case XK_Shift_R: return 16;
    case XK_Control_L: case XK_Control_R: return 17;
    case XK_Alt_L: case XK_Alt_R: case XK_ISO_Level3_Shift: return 18;
    case XK_Pause: return 19;
    case XK_Caps_Lock: return 20;
    case XK_Escape: return 27;
    case XK_space: return 32;
    case XK_Page_Up: return 33;
    case XK_Page_Down: return 34;
    case XK_End: return 35;
    case XK_Home: return 36;
    case XK_Left: return 37;
    case XK_Up: return 38;
    case XK_Right: return 39;
    case XK_Down: return 40;
    case XK_Insert: return 45;
    case XK_Delete: case XK_KP_Delete: return 46;
    default: break;
    }
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return 112 + int(keysym - XK_F1);
    if (keysym >= XK_a && keysym <= XK_z)
        return 'A' + int(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z)
        return int(keysym);
    if (keysym >= XK_0 && keysym <= XK_9)
        return int(keysym);
    return 0;
}

int mouse_button_from_x(unsigned x_button)
{
    switch (x_button) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return 0;
    }
}

int shift_after_key(int shift, int key_code, bool pressed)
{
    int mask = key_code == 16 ? ShiftMask::Shift : key_code == 17 ? ShiftMask::Ctrl : key_code == 18 ? ShiftMask::Alt : 0;
    return pressed ? shift | mask : shift & ~mask;
}

}
