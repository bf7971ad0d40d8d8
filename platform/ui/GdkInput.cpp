#include "platform/ui/Input.h"
#include "platform/ui/gtk/Internal.h"

namespace platform::ui {

// GDK's modifier bits are X's.
int shift_from_gdk(unsigned state) { return shift_from_x(state); }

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
