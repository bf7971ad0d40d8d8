#include "platform/ui/Input.h"
#include "platform/ui/ScanCode.h"

#include <X11/keysym.h>
#include <X11/keysymdef.h>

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

int shift_from_x(unsigned state)
{
    // X's ShiftMask, ControlMask and Mod1Mask (the names are taken here).
    constexpr unsigned x_shift = 1u << 0, x_control = 1u << 2, x_alt = 1u << 3;
    int shift = 0;
    if (state & x_shift)
        shift |= ShiftMask::Shift;
    if (state & x_control)
        shift |= ShiftMask::Ctrl;
    if (state & x_alt)
        shift |= ShiftMask::Alt;
    return shift;
}

int shift_after_key(int shift, int key_code, bool pressed)
{
    int mask = key_code == 16 ? ShiftMask::Shift : key_code == 17 ? ShiftMask::Ctrl : key_code == 18 ? ShiftMask::Alt : 0;
    return pressed ? shift | mask : shift & ~mask;
}

// The character a key symbol types: Latin-1 and the symbols that carry their
// Unicode number, and the Greek letters.
uint32_t unicode_from_keysym(uint32_t keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return uint32_t(keysym);
    if ((keysym & 0xFF000000) == 0x01000000)
        return uint32_t(keysym & 0x00FFFFFF);
    // Both alphabets follow Unicode's order, but the sigmas sit apart: the
    // capitals' slot for a final sigma is empty, the small ones swap.
    if (keysym >= XK_Greek_ALPHA && keysym <= XK_Greek_OMEGA && keysym != XK_Greek_SIGMA && keysym != 0x7D3)
        return 0x391 + uint32_t(keysym - XK_Greek_ALPHA);
    if (keysym >= XK_Greek_alpha && keysym <= XK_Greek_omega && keysym != XK_Greek_sigma
        && keysym != XK_Greek_finalsmallsigma)
        return 0x3B1 + uint32_t(keysym - XK_Greek_alpha);
    switch (keysym) {
    case XK_Greek_SIGMA: return 0x3A3;
    case XK_Greek_sigma: return 0x3C3;
    case XK_Greek_finalsmallsigma: return 0x3C2;
    case XK_Greek_ALPHAaccent: return 0x386;
    case XK_Greek_EPSILONaccent: return 0x388;
    case XK_Greek_ETAaccent: return 0x389;
    case XK_Greek_IOTAaccent: return 0x38A;
    case XK_Greek_OMICRONaccent: return 0x38C;
    case XK_Greek_UPSILONaccent: return 0x38E;
    case XK_Greek_OMEGAaccent: return 0x38F;
    case XK_Greek_alphaaccent: return 0x3AC;
    case XK_Greek_epsilonaccent: return 0x3AD;
    case XK_Greek_etaaccent: return 0x3AE;
    case XK_Greek_iotaaccent: return 0x3AF;
    case XK_Greek_omicronaccent: return 0x3CC;
    case XK_Greek_upsilonaccent: return 0x3CD;
    case XK_Greek_omegaaccent: return 0x3CE;
    case XK_Greek_IOTAdieresis: return 0x3AA;
    case XK_Greek_UPSILONdieresis: return 0x3AB;
    case XK_Greek_accentdieresis: return 0x385;
    case XK_Greek_horizbar: return 0x2015;
    case XK_Greek_iotadieresis: return 0x3CA;
    case XK_Greek_iotaaccentdieresis: return 0x390;
    case XK_Greek_upsilondieresis: return 0x3CB;
    case XK_Greek_upsilonaccentdieresis: return 0x3B0;
    default: return 0;
    }
}

}
