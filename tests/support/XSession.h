#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A private virtual display of the given size with openbox managing it, so a
// test can choose the screen size and never shares windows with another test.
class XSession {
public:
    static std::unique_ptr<XSession> start(int width = 1024, int height = 768);
    // For a benchmark: the display it is given, "--display :N" among the
    // arguments (taken out of them) or else DISPLAY, with the window manager
    // that runs there (scripts/with-display gives one of 1024x768 with
    // openbox). Nullptr, after a line on standard error, when there is none or
    // it does not answer.
    static std::unique_ptr<XSession> given(int& argc, char** argv);
    // The X server's process (the listener on the display's socket), or 0.
    int server_pid() const;
    ~XSession();

    std::string const& display() const { return m_display; }         // ":N"
    std::map<std::string, std::string> environment() const;          // DISPLAY and friends for children

    // xdotool on this display; returns its output (trimmed of the final newline).
    RunResult xdotool(std::vector<std::string> const& args) const;
    // Whole-screen PNG, for a person to look at and for pixel checks.
    bool screenshot(std::string const& png_path) const;
    // The first visible window of exactly that name now, or "".
    std::string visible(std::string const& name) const;
    // The colour of one pixel of the screen (0xRRGGBB); nullopt when it cannot be read.
    std::optional<std::uint32_t> pixel(int x, int y) const;
    // The id of a visible window with exactly this name, once it shows ("" after the time-out).
    std::string wait_for_window(std::string const& name, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // A left click at a place of a window, in its own pixels.
    void click_in(std::string const& window, int x, int y) const;
    // Any program (xprop, xwininfo, ...) run on this display.
    RunResult run_on_display(std::vector<std::string> const& argv) const;

private:
    XSession() = default;
    bool start_window_manager();
    std::string m_display;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_window_manager;
};

}
