#pragma once

// A tutorial video's scene script: pictures moving over a backdrop, a mouse
// pointer that moves and clicks, and a caption. One command a line, '#'
// starts a comment, times in seconds, positions in pixels:
//
//   video <width> <height> <fps> <seconds>
//   backdrop <#rrggbb>
//   picture <name> <svg file, relative to the script> <width> <height>
//   draw <name> <t0> <t1> <x0> <y0> [<x1> <y1>]
//        the picture is shown for t0 <= t < t1, its top-left corner moving
//        evenly from (x0, y0) to (x1, y1); later lines are drawn on top
//   pointer <t> <x> <y>         the pointer's tip at time t (moves evenly
//                               between these points, rests after the last)
//   click <t> left|right|double a click where the pointer is at time t
//   hold <t0> <t1> left|right   the button held down from t0 to t1 (a drag)
//   caption <x> <y> <width> <height> <#background> <#text> <pixels> <text...>
//   text <t0> <t1> <x> <y> <#colour> <pixels> plain|bold <text...>
//        a line of text shown for t0 <= t < t1 with its top-left corner at
//        (x, y), over the pictures (a countdown, a counter)
//   mouse <x> <y>               a little mouse showing which button is pressed
//
// Parsing knows nothing of cairo or GStreamer, so it is tested on its own.

#include <optional>
#include <string>
#include <vector>

namespace mkvideo {

struct Colour {
    double r = 0, g = 0, b = 0;
};

struct Picture {
    std::string name;
    std::string svg;   // absolute or relative to the current folder
    int width = 0;
    int height = 0;
};

struct Draw {
    int picture = 0;   // index into Scene::pictures
    double t0 = 0, t1 = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct PointerKey {
    double t = 0, x = 0, y = 0;
};

enum class Button { Left, Right, Double };

struct Click {
    double t = 0;
    Button button = Button::Left;
};

struct Hold {
    double t0 = 0, t1 = 0;
    Button button = Button::Left;
};

struct Caption {
    int x = 0, y = 0, width = 0, height = 0;
    Colour background { 0, 0, 0 };
    Colour text { 1, 1, 1 };
    int pixels = 18;
    std::string words;   // UTF-8
};

struct Text {
    double t0 = 0, t1 = 0;
    int x = 0, y = 0;
    Colour colour { 1, 1, 1 };
    int pixels = 18;
    bool bold = false;
    std::string words;   // UTF-8
};

struct Scene {
    int width = 0, height = 0, fps = 25;
    double seconds = 0;
    Colour backdrop { 0, 0, 0 };
    std::vector<Picture> pictures;
    std::vector<Draw> draws;
    std::vector<PointerKey> pointer;
    std::vector<Click> clicks;
    std::vector<Hold> holds;
    std::vector<Text> texts;
    std::optional<Caption> caption;
    std::optional<std::pair<int, int>> mouse;
};

struct ParseResult {
    std::optional<Scene> scene;
    std::string error;   // "line N: ..." when scene is empty
};

// base_folder: where the script lies; picture paths are made relative to it.
ParseResult parse_scene(std::string const& text, std::string const& base_folder);

// What is on screen at time t.
struct Placed {
    int picture = 0;
    double x = 0, y = 0;
};
std::vector<Placed> pictures_at(Scene const&, double t);
std::optional<PointerKey> pointer_at(Scene const&, double t);
std::vector<Text const*> texts_at(Scene const&, double t);
// The click whose press is being shown at t (for `window` seconds after it).
std::optional<Click> click_at(Scene const&, double t, double window);
// The button held down at t, if any.
std::optional<Hold> hold_at(Scene const&, double t);

}
