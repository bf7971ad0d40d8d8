#include "platform/ui/Input.h"
#include "platform/ui/ScanCode.h"
#include "platform/ui/gtk/Internal.h"

#include <gdk/gdkkeysyms.h>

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
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: return 9;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return 16;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return 17;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_ISO_Level3_Shift: return 18;
    case GDK_KEY_Pause: return 19;
    case GDK_KEY_Caps_Lock: return 20;
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_space: return 32;
    case GDK_KEY_Page_Up: return 33;
    case GDK_KEY_Page_Down: return 34;
    case GDK_KEY_End: return 35;
    case GDK_KEY_Home: return 36;
    case GDK_KEY_Left: return 37;
    case GDK_KEY_Up: return 38;
    case GDK_KEY_Right: return 39;
    case GDK_KEY_Down: return 40;
    case GDK_KEY_Insert: return 45;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return 46;
    default: break;
    }
    if (keysym >= GDK_KEY_F1 && keysym <= GDK_KEY_F12)
        return 112 + int(keysym - GDK_KEY_F1);
    if (keysym >= GDK_KEY_a && keysym <= GDK_KEY_z)
        return 'A' + int(keysym - GDK_KEY_a);
    if (keysym >= GDK_KEY_A && keysym <= GDK_KEY_Z)
        return int(keysym);
    if (keysym >= GDK_KEY_0 && keysym <= GDK_KEY_9)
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

int shift_from_gdk(unsigned state)
{
    int shift = 0;
    if (state & GDK_SHIFT_MASK)
        shift |= ShiftMask::Shift;
    if (state & GDK_CONTROL_MASK)
        shift |= ShiftMask::Ctrl;
    if (state & GDK_MOD1_MASK)
        shift |= ShiftMask::Alt;
    return shift;
}

KeyEvent key_event_from_gdk(GdkEventKey const* event)
{
    KeyEvent key;
    key.keyval = event->keyval;
    key.key_code = key_code_from_keysym(event->keyval, event->hardware_keycode);
    key.scan_code = scan_code_from_x_keycode(event->hardware_keycode);
    key.shift = shift_after_key(shift_from_gdk(event->state), key.key_code, event->type == GDK_KEY_PRESS);
    gunichar c = gdk_keyval_to_unicode(event->keyval);
    if (c >= 32 && c != 127) {
        char buffer[8];
        int n = g_unichar_to_utf8(c, buffer);
        key.text.assign(buffer, n);
    }
    return key;
}

}
