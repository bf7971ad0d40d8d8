#include "tools/mkvideo/Scene.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace mkvideo {

namespace {

std::vector<std::string> split(std::string const& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

bool number(std::string const& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool whole(std::string const& text, int& value, int low, int high)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

bool colour(std::string const& text, Colour& value)
{
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    unsigned long rgb = std::stoul(text.substr(1), nullptr, 16);
    value = { ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0 };
    return true;
}

// The rest of the line after the first `skip` words, as written.
std::string rest_of(std::string const& line, size_t skip)
{
    size_t at = 0;
    for (size_t i = 0; i < skip; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos)
            return {};
    }
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos)
        return {};
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(at, end - at + 1);
}

}

ParseResult parse_scene(std::string const& text, std::string const& base_folder)
{
    Scene scene;
    bool have_video = false;
    std::istringstream in(text);
    std::string line;
    int number_of_line = 0;
    auto fail = [&](std::string const& why) {
        return ParseResult { std::nullopt, "line " + std::to_string(number_of_line) + ": " + why };
    };
    while (std::getline(in, line)) {
        ++number_of_line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto words = split(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        std::string const& command = words[0];
        if (command != "video" && !have_video)
            return fail("the script begins with video");
        if (command == "caption") {
            // The text may contain '#': only whole-line comments are comments here.
            if (words.size() < 9)
                return fail("caption needs x y width height #background #text pixels text");
            Caption c;
            if (!whole(words[1], c.x, 0, 10000) || !whole(words[2], c.y, 0, 10000) || !whole(words[3], c.width, 1, 10000)
                || !whole(words[4], c.height, 1, 10000))
                return fail("caption place and size must be whole numbers");
            if (!colour(words[5], c.background) || !colour(words[6], c.text))
                return fail("colours are written #rrggbb");
            if (!whole(words[7], c.pixels, 4, 200))
                return fail("caption text size must be 4 to 200 pixels");
            c.words = rest_of(line, 8);
            scene.caption = c;
            continue;
        }
        if (command == "text") {
            // Like a caption, the text may contain '#'.
            Text x;
            if (words.size() < 9 || !number(words[1], x.t0) || !number(words[2], x.t1) || !whole(words[3], x.x, -10000, 10000)
                || !whole(words[4], x.y, -10000, 10000) || !colour(words[5], x.colour) || !whole(words[6], x.pixels, 4, 200)
                || (words[7] != "plain" && words[7] != "bold"))
                return fail("text needs t0 t1 x y #colour pixels plain|bold text");
            if (x.t1 <= x.t0)
                return fail("text ends before it starts");
            x.bold = words[7] == "bold";
            x.words = rest_of(line, 8);
            scene.texts.push_back(x);
            continue;
        }
        // Elsewhere a '#' after the words starts a comment, except a colour.
        for (size_t i = 1; i < words.size(); ++i)
            if (words[i][0] == '#' && !(command == "backdrop" && i == 1)) {
                words.resize(i);
                break;
            }
        if (command == "video") {
            if (words.size() != 5 || !whole(words[1], scene.width, 16, 4096) || !whole(words[2], scene.height, 16, 4096)
                || !whole(words[3], scene.fps, 1, 120) || !number(words[4], scene.seconds) || scene.seconds <= 0 || scene.seconds > 600)
                return fail("video needs width height fps seconds (16..4096, 1..120, up to 600 s)");
            if (scene.width % 2 || scene.height % 2)
                return fail("video width and height must be even");
            have_video = true;
        } else if (command == "backdrop") {
            if (words.size() != 2 || !colour(words[1], scene.backdrop))
                return fail("backdrop needs a colour #rrggbb");
        } else if (command == "picture") {
            Picture p;
            if (words.size() != 5 || !whole(words[3], p.width, 1, 4096) || !whole(words[4], p.height, 1, 4096))
                return fail("picture needs name svg width height");
            p.name = words[1];
            p.svg = words[2][0] == '/' || base_folder.empty() ? words[2] : base_folder + "/" + words[2];
            for (auto const& other : scene.pictures)
                if (other.name == p.name)
                    return fail("picture " + p.name + " is defined twice");
            scene.pictures.push_back(p);
        } else if (command == "draw") {
            if (words.size() != 6 && words.size() != 8)
                return fail("draw needs name t0 t1 x0 y0 [x1 y1]");
            Draw d;
            auto found = std::find_if(scene.pictures.begin(), scene.pictures.end(), [&](auto const& p) { return p.name == words[1]; });
            if (found == scene.pictures.end())
                return fail("no picture named " + words[1]);
            d.picture = int(found - scene.pictures.begin());
            if (!number(words[2], d.t0) || !number(words[3], d.t1) || !number(words[4], d.x0) || !number(words[5], d.y0))
                return fail("draw times and positions must be numbers");
            d.x1 = d.x0;
            d.y1 = d.y0;
            if (words.size() == 8 && (!number(words[6], d.x1) || !number(words[7], d.y1)))
                return fail("draw positions must be numbers");
            if (d.t1 <= d.t0)
                return fail("draw ends before it starts");
            scene.draws.push_back(d);
        } else if (command == "pointer") {
            PointerKey k;
            if (words.size() != 4 || !number(words[1], k.t) || !number(words[2], k.x) || !number(words[3], k.y))
                return fail("pointer needs t x y");
            if (!scene.pointer.empty() && k.t < scene.pointer.back().t)
                return fail("pointer times must not go back");
            scene.pointer.push_back(k);
        } else if (command == "click") {
            Click c;
            if (words.size() != 3 || !number(words[1], c.t))
                return fail("click needs t and left, right or double");
            if (words[2] == "left")
                c.button = Button::Left;
            else if (words[2] == "right")
                c.button = Button::Right;
            else if (words[2] == "double")
                c.button = Button::Double;
            else
                return fail("click button must be left, right or double");
            scene.clicks.push_back(c);
        } else if (command == "hold") {
            Hold h;
            if (words.size() != 4 || !number(words[1], h.t0) || !number(words[2], h.t1))
                return fail("hold needs t0 t1 and left or right");
            if (h.t1 <= h.t0)
                return fail("hold ends before it starts");
            if (words[3] == "left")
                h.button = Button::Left;
            else if (words[3] == "right")
                h.button = Button::Right;
            else
                return fail("hold button must be left or right");
            scene.holds.push_back(h);
        } else if (command == "mouse") {
            int x, y;
            if (words.size() != 3 || !whole(words[1], x, 0, 10000) || !whole(words[2], y, 0, 10000))
                return fail("mouse needs x y");
            scene.mouse = std::pair { x, y };
        } else {
            return fail("unknown command " + command);
        }
    }
    if (!have_video)
        return { std::nullopt, "no video line" };
    return { scene, {} };
}

std::vector<Placed> pictures_at(Scene const& scene, double t)
{
    std::vector<Placed> placed;
    for (auto const& d : scene.draws) {
        if (t < d.t0 || t >= d.t1)
            continue;
        double f = (t - d.t0) / (d.t1 - d.t0);
        placed.push_back({ d.picture, d.x0 + (d.x1 - d.x0) * f, d.y0 + (d.y1 - d.y0) * f });
    }
    return placed;
}

std::vector<Text const*> texts_at(Scene const& scene, double t)
{
    std::vector<Text const*> shown;
    for (auto const& text : scene.texts)
        if (t >= text.t0 && t < text.t1)
            shown.push_back(&text);
    return shown;
}

std::optional<PointerKey> pointer_at(Scene const& scene, double t)
{
    auto const& keys = scene.pointer;
    if (keys.empty())
        return std::nullopt;
    if (t <= keys.front().t)
        return PointerKey { t, keys.front().x, keys.front().y };
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].t) {
            auto const& a = keys[i - 1];
            auto const& b = keys[i];
            double f = (t - a.t) / (b.t - a.t);
            return PointerKey { t, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f };
        }
    }
    return PointerKey { t, keys.back().x, keys.back().y };
}

std::optional<Click> click_at(Scene const& scene, double t, double window)
{
    for (auto const& c : scene.clicks)
        if (t >= c.t && t < c.t + window)
            return c;
    return std::nullopt;
}

std::optional<Hold> hold_at(Scene const& scene, double t)
{
    for (auto const& h : scene.holds)
        if (t >= h.t0 && t < h.t1)
            return h;
    return std::nullopt;
}

}
