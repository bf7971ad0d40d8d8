#include "platform/ui/KeyboardLayout.h"

#include "platform/ui/base/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XKBstr.h>

#include <cstdlib>

namespace platform::ui {

// Parts of a symbols string that are options, not layouts.
static bool is_layout_name(std::string_view name)
{
    static constexpr std::string_view options[] = { "pc", "inet", "group", "level3", "level5", "ctrl", "compose",
        "capslock", "altwin", "terminate", "keypad", "kpdl", "nbsp", "shift", "lv3", "lv5", "eurosign", "srvr_ctrl",
        "mod_led", "japan", "korean", "caps", "numpad", "grab", "apple", "lv2", "evdev", "mac", "sun" };
    for (auto option : options)
        if (name == option)
            return false;
    return !name.empty();
}

std::string layout_of_group(std::string_view symbols, int group)
{
    // Parts are joined by "+"; a layout part is "name", "name(variant)" or
    // "name(variant):N" for group N (no ":N" is group 1).
    size_t start = 0;
    while (start <= symbols.size()) {
        size_t end = symbols.find('+', start);
        if (end == std::string_view::npos)
            end = symbols.size();
        std::string_view part = symbols.substr(start, end - start);
        start = end + 1;
        int index = 1;
        if (auto colon = part.find(':'); colon != std::string_view::npos) {
            index = std::atoi(std::string(part.substr(colon + 1)).c_str());
            part = part.substr(0, colon);
        }
        if (is_layout_name(part.substr(0, part.find('('))) && index == group + 1)
            return std::string(part.substr(0, part.find('(')));
    }
    return {};
}

int language_of_layout(std::string_view layout)
{
    static constexpr struct { std::string_view layout; int language; } table[] = {
        { "gr", 1032 }, { "us", 1033 }, { "gb", 1033 }, { "au", 1033 }, { "ie", 1033 }, { "nz", 1033 },
        { "za", 1033 }, { "de", 1031 }, { "fr", 1036 }, { "it", 1040 }, { "es", 1034 }, { "ru", 1049 },
        { "tr", 1055 }, { "bg", 1026 }, { "al", 1052 }, { "cy", 1032 },
    };
    for (auto const& row : table)
        if (row.layout == layout)
            return row.language;
    return 0;
}

int keyboard_language()
{
    Display* display = x11_display();
    if (!display)
        return 0;
    XkbStateRec state {};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return 0;
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard)
        return 0;
    int language = 0;
    if (XkbGetNames(display, XkbSymbolsNameMask, keyboard) == Success && keyboard->names && keyboard->names->symbols) {
        if (char* symbols = XGetAtomName(display, keyboard->names->symbols)) {
            language = language_of_layout(layout_of_group(symbols, state.group));
            XFree(symbols);
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return language;
}

bool caps_lock_on()
{
    Display* display = x11_display();
    if (!display)
        return false;
    XkbStateRec state {};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    return (state.locked_mods & LockMask) != 0;
}

}
