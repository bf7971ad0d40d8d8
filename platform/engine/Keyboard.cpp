#include "platform/engine/Engine.h"

namespace platform::engine {

void Keyboard::press(int code)
{
    if (code > 0 && code < 256) {
        m_down[code / 64] |= uint64_t(1) << (code % 64);
        m_pressed[code / 64] |= uint64_t(1) << (code % 64);
    }
}

bool Keyboard::take_press(int code)
{
    if (code <= 0 || code >= 256)
        return false;
    uint64_t const bit = uint64_t(1) << (code % 64);
    bool const pressed = m_pressed[code / 64] & bit;
    m_pressed[code / 64] &= ~bit;
    return pressed;
}

void Keyboard::release(int code)
{
    if (code > 0 && code < 256)
        m_down[code / 64] &= ~(uint64_t(1) << (code % 64));
}

void Keyboard::release_all()
{
    for (auto& word : m_down)
        word = 0;
}

bool Keyboard::is_key_down(int code) const
{
    return code > 0 && code < 256 && (m_down[code / 64] >> (code % 64) & 1);
}

void Keyboard::keys_down(int& first, int& second) const
{
    first = second = 0;
    for (int code = 1; code < 256; ++code) {
        if (!is_key_down(code))
            continue;
        if (!first) {
            first = code;
        } else {
            second = code;
            return;
        }
    }
}

}
