#pragma once

// Small shared types of the window toolkit and the names of its classes.

#include "platform/raster/Raster.h"

namespace platform::ui {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(Point const&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(Size const&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool contains(Rect const& r) const
    {
        return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
    }
    bool is_empty() const { return width <= 0 || height <= 0; }
    bool operator==(Rect const&) const = default;
};

class Form;
class Control;
class PictureBox;
class Label;
class CommandButton;
class Timer;
class SingleInstance;

}
