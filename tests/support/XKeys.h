#pragma once

// Exact input for tests on a private display: raw X key codes sent
// through XTest (no key symbol look-up, so the active layout decides what they
// type, as on a real keyboard), the XKB layout group locked as a layout
// switcher would, and the screen's pixels read back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class XKeys {
public:
    static std::unique_ptr<XKeys> open(std::string const& display);
    ~XKeys();

    void press(int x_keycode);
    void release(int x_keycode);
    // Press and release, with a pause after each so that a program reading
    // key state once a frame sees both.
    void tap(int x_keycode, int hold_ms = 60);
    // Holds `modifier` while tapping `key`.
    void chord(int modifier, int key, int hold_ms = 60);

    // A mouse button pressed and released where the pointer is (1 left).
    void click(int button = 1);
    // The pointer to a screen point (sent, not waited for), a button held or let go.
    void move(int x, int y);
    void button(int button, bool down);

    // The pointer through these screen points in one burst: every motion is
    // sent before the first reaches anyone (a hand far faster than a tick).
    void sweep(std::vector<std::pair<int, int>> const& points);

    void lock_group(int group); // 0 = first layout
    int group();
    bool caps_lock();

    // 0x00RRGGBB pixels of the screen's rectangle, row after row.
    std::vector<uint32_t> pixels(int x, int y, int width, int height);

    // A window the window manager lists with this caption and that is on
    // screen: its id and the screen position of its client area. Asked in
    // this process, so a poll costs a round trip, not a program's start.
    struct ShownWindow {
        unsigned long id = 0;
        int x = 0, y = 0;
    };
    std::optional<ShownWindow> shown_window(std::string const& caption);

private:
    XKeys() = default;
    void* m_display = nullptr;
};

// Evdev X key codes of the keys the tests use (X key code = evdev code + 8).
namespace xkey {
constexpr int Escape = 9, Q = 24, E = 26, Y = 29, I = 31, O = 32, A = 38, H = 43, Accent = 47;
constexpr int Return = 36, ControlLeft = 37, Down = 116;
constexpr int ShiftLeft = 50, Z = 52, X = 53, C = 54, V = 55, B = 56, N = 57, M = 58, AltGr = 108;
}

}
