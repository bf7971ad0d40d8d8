#include "tests/support/GameSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace testsupport {

using namespace std::chrono_literals;

static std::string first_line(std::string const& text) { return text.substr(0, text.find('\n')); }

GameSession::GameSession(std::string program, int width, int height)
    : m_program(std::move(program))
    , m_width(width)
    , m_height(height)
    , m_x(XSession::start(width, height))
    , m_folder(make_current_test_folder())
{
}

std::map<std::string, std::string> GameSession::environment() const
{
    auto env = m_x->environment();
    // A lock folder of the test's own, so tests running side by side do not
    // see each other's games.
    env["XDG_RUNTIME_DIR"] = m_folder;
    return env;
}

ChildProcess GameSession::start(std::vector<std::string> arguments, std::string const& log)
{
    ChildProcess::Options options;
    options.environment = environment();
    options.output_file = m_folder + log;
    arguments.insert(arguments.begin(), m_program);
    return ChildProcess::start(arguments, options);
}

std::string GameSession::start_launcher(std::string const& test_window_program)
{
    return start_test_window(test_window_program, true);
}

std::string GameSession::start_window_below(std::string const& test_window_program)
{
    return start_test_window(test_window_program, false);
}

std::string GameSession::start_test_window(std::string const& program, bool iconify)
{
    ChildProcess::Options options;
    options.environment = environment();
    options.output_file = m_folder + "window" + std::to_string(m_launchers.size()) + ".txt";
    std::vector<std::string> argv { program, iconify ? "Launcher" : "Below" };
    if (iconify)
        argv.push_back("--iconify");
    m_launchers.push_back(ChildProcess::start(argv, options));
    std::string id;
    bool up = eventually([&] {
        std::ifstream in(options.output_file);
        return bool(std::getline(in, id)) && !id.empty();
    });
    if (!up || !eventually([&] { return in_state(id, iconify ? "Iconic" : "Normal"); }))
        return {};
    return id;
}

std::string GameSession::pass_tutorial(std::string const& caption)
{
    std::string game;
    std::string program_name = m_program.substr(m_program.rfind('/') + 1);
    eventually(
        [&] {
            if (auto box = visible(program_name); !box.empty()) {
                press(box, "Return");
                return false;
            }
            if (auto videos = visible("Videos"); !videos.empty()) {
                press(videos, "Escape");
                return false;
            }
            game = visible(caption);
            return !game.empty();
        },
        // Generous: a loaded machine running many window tests at once is slow to start GTK.
        30s);
    return game;
}

std::string GameSession::visible(std::string const& name) const
{
    // xdotool takes a regular expression: the name's own "(" and "." are letters.
    std::string pattern = "^";
    for (char c : name) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    auto r = m_x->xdotool({ "search", "--onlyvisible", "--name", pattern + "$" });
    return r.status == 0 ? first_line(r.output) : std::string();
}

void GameSession::press(std::string const& window, std::string const& key) const
{
    m_x->xdotool({ "windowfocus", "--sync", window });
    m_x->xdotool({ "key", key });
}

std::string GameSession::popup_menu() const
{
    auto ids = m_x->xdotool({ "search", "--onlyvisible", "--name", "" }).output;
    std::istringstream in(ids);
    for (std::string id; std::getline(in, id);) {
        if (property(id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_POPUP_MENU") != std::string::npos)
            return id;
    }
    return {};
}

std::array<int, 4> GameSession::geometry(std::string const& window) const
{
    auto info = m_x->run_on_display({ "xwininfo", "-id", window }).output;
    auto number = [&](std::string const& label) {
        auto at = info.find(label);
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size()));
    };
    return { number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"), number("Height:") };
}

std::string GameSession::active_window() const
{
    return first_line(m_x->xdotool({ "getactivewindow" }).output);
}

void GameSession::key_down(std::string const& window, std::string const& key) const
{
    m_x->xdotool({ "windowfocus", "--sync", window });
    m_x->xdotool({ "keydown", key });
}

void GameSession::key_up(std::string const& key) const { m_x->xdotool({ "keyup", key }); }

std::string GameSession::property(std::string const& window, std::string const& name) const
{
    return m_x->run_on_display({ "xprop", "-id", window, name }).output;
}

bool GameSession::in_state(std::string const& window, std::string const& state) const
{
    return property(window, "WM_STATE").find(state) != std::string::npos;
}

bool GameSession::maximised(std::string const& window) const
{
    auto state = property(window, "_NET_WM_STATE");
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos
        && state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

std::pair<int, int> GameSession::origin(std::string const& window) const
{
    auto g = geometry(window);
    return { g[0], g[1] };
}

void GameSession::move_to(int x, int y) const
{
    if (m_pointer == std::pair(x, y))
        return;
    m_pointer = { x, y };
    m_x->xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y) });
}

void GameSession::button_down(int button) const { m_x->xdotool({ "mousedown", std::to_string(button) }); }
void GameSession::button_up(int button) const { m_x->xdotool({ "mouseup", std::to_string(button) }); }
void GameSession::click(int button) const { m_x->xdotool({ "click", std::to_string(button) }); }

void GameSession::drag(int x0, int y0, int x1, int y1, int button, int steps) const
{
    move_to(x0, y0);
    button_down(button);
    for (int i = 1; i <= steps; ++i)
        move_to(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    button_up(button);
}

GameSession::Shot GameSession::screen() const
{
    Shot shot;
    std::string path = m_folder + "screen.rgb";
    m_x->run_on_display({ "import", "-window", "root", "-depth", "8", "rgb:" + path });
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() != size_t(m_width) * size_t(m_height) * 3)
        return shot;
    shot.width = m_width;
    shot.height = m_height;
    shot.pixels.resize(size_t(m_width) * size_t(m_height));
    for (size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = (uint32_t(uint8_t(bytes[i * 3])) << 16) | (uint32_t(uint8_t(bytes[i * 3 + 1])) << 8)
            | uint8_t(bytes[i * 3 + 2]);
    return shot;
}

}
