#include "platform/ui/Input.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

TEST(Input, MouseButtonsUseTheClassicNumbers)
{
    EXPECT_EQ(mouse_button_from_x(1), MouseButton::Left);
    EXPECT_EQ(mouse_button_from_x(2), MouseButton::Middle);
    EXPECT_EQ(mouse_button_from_x(3), MouseButton::Right);
    EXPECT_EQ(MouseButton::Left, 1);
    EXPECT_EQ(MouseButton::Right, 2);
    EXPECT_EQ(MouseButton::Middle, 4);
    EXPECT_EQ(mouse_button_from_x(4), 0); // wheel
}

TEST(Input, KeysByPlaceAndSymbol)
{
    // X key codes are evdev codes + 8.
    EXPECT_EQ(key_code_from_keysym(0xff1b, 9), KeyCode::Escape);
    EXPECT_EQ(key_code_from_keysym(0xff0d, 36), KeyCode::Return);
    EXPECT_EQ(key_code_from_keysym(0xff08, 22), KeyCode::Back);
    EXPECT_EQ(key_code_from_keysym(0xffff, 119), KeyCode::Delete);
    EXPECT_EQ(key_code_from_keysym('a', 38), 'A');
    EXPECT_EQ(key_code_from_keysym(0x7e1, 38), 'A'); // Greek alpha on the A key
    EXPECT_EQ(key_code_from_keysym('1', 10), '1');
    EXPECT_EQ(key_code_from_keysym('0', 19), '0');
    EXPECT_EQ(key_code_from_keysym(0xffbe, 67), 112); // F1
    EXPECT_EQ(scan_code_from_x_keycode(9), 1);         // Esc
    EXPECT_EQ(scan_code_from_x_keycode(119), 211);     // Delete
    EXPECT_EQ(scan_code_from_x_keycode(108), 184);     // right Alt
}

}

TEST(Input, AModifierKeyReportsTheStateAfterItself)
{
    using namespace platform::ui;
    // Ctrl pressed alone: X says "no modifier" (the state before); the event says Ctrl.
    EXPECT_EQ(shift_after_key(0, 17, true), ShiftMask::Ctrl);
    EXPECT_EQ(shift_after_key(ShiftMask::Ctrl, 17, false), 0);
    // Ctrl held while Shift goes down and up.
    EXPECT_EQ(shift_after_key(ShiftMask::Ctrl, 16, true), ShiftMask::Ctrl | ShiftMask::Shift);
    EXPECT_EQ(shift_after_key(ShiftMask::Ctrl | ShiftMask::Shift, 16, false), ShiftMask::Ctrl);
    EXPECT_EQ(shift_after_key(ShiftMask::Alt, 18, false), 0);
    // Other keys keep the state as it is.
    EXPECT_EQ(shift_after_key(ShiftMask::Ctrl, 'A', true), ShiftMask::Ctrl);
    EXPECT_EQ(shift_after_key(ShiftMask::Ctrl, 'A', false), ShiftMask::Ctrl);
}

// The games' back end turns key symbols into characters itself: the same
// characters GDK gives, over Latin-1, the Greek block and Unicode symbols.
TEST(Input, KeySymbolsTypeWhatGdkSaysTheyType)
{
    std::vector<uint32_t> symbols;
    for (uint32_t k = 0x20; k <= 0xFF; ++k)
        symbols.push_back(k);
    for (uint32_t k = 0x7A1; k <= 0x7F9; ++k)
        symbols.push_back(k);
    for (uint32_t k : { 0x10003B1u, 0x1002015u, 0x1000100u })
        symbols.push_back(k);
    for (uint32_t k : symbols)
        EXPECT_EQ(unicode_from_keysym(k), gdk_keyval_to_unicode(k)) << std::hex << "keysym 0x" << k;
    EXPECT_EQ(unicode_from_keysym(0xFF1B), 0u); // Escape types nothing
}
