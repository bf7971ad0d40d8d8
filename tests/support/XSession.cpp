#include "tests/support/XSession.h"
#include "tests/support/LocalNetwork.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

std::unique_ptr<XSession> XSession::start(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return nullptr;
    std::unique_ptr<XSession> session(new XSession);
    // Xvfb picks a free display number and writes it to the pipe when ready.
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    ChildProcess::Options options;
    std::vector<std::string> argv { "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
        "-noreset" };
    // Xvfb takes the first display number whose abstract socket is free, and
    // abstract sockets belong to a network namespace, while the socket files
    // in /tmp/.X11-unix are shared by all. A test in a network of its own
    // therefore starts its server in the machine's own network; otherwise it
    // would take the number (and, when it ends, the socket file) of another
    // test's server.
    if (std::string machine = machine_network(); !machine.empty())
        argv.insert(argv.begin(), { "nsenter", "--net=" + machine });
    session->m_server = std::make_unique<ChildProcess>(ChildProcess::start(argv, options));
    close(fds[1]);
    std::string number;
    pollfd p { fds[0], POLLIN, 0 };
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty())
        return nullptr;
    session->m_display = ":" + number;

    if (!session->start_window_manager())
        return nullptr;
    return session;
}

bool XSession::start_window_manager()
{
    // Ready only once openbox runs its start-up command, just before its
    // event loop. Its mark on the root window comes earlier: a map request
    // sent between the two waits in its queue until some later event wakes
    // it, and the window never shows.
    char folder[] = "/tmp/morvane-wm-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    std::string const fifo = std::string(folder) + "/ready";
    int fd = mkfifo(fifo.c_str(), 0600) == 0 ? open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd >= 0) {
        ChildProcess::Options wm;
        wm.environment = environment();
        m_window_manager = std::make_unique<ChildProcess>(ChildProcess::start(
            { "openbox", "--sm-disable", "--startup", "sh -c 'echo ready > " + fifo + "'" }, wm));
    }
    // Bounded only so that a window manager that never comes fails the test.
    pollfd p { fd, POLLIN, 0 };
    bool ready = fd >= 0 && poll(&p, 1, 30000) > 0;
    if (fd >= 0)
        close(fd);
    unlink(fifo.c_str());
    rmdir(folder);
    return ready;
}

std::unique_ptr<XSession> XSession::given(int& argc, char** argv)
{
    std::string display;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--display" || i + 1 >= argc)
            continue;
        display = argv[i + 1];
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    if (display.empty() && std::getenv("DISPLAY"))
        display = std::getenv("DISPLAY");
    if (!display.empty() && display[0] != ':')
        display = ":" + display;
    if (display.empty()) {
        std::fprintf(stderr, "no display given: --display :N, or DISPLAY (scripts/with-display starts one)\n");
        return nullptr;
    }
    std::unique_ptr<XSession> session(new XSession);
    session->m_display = display;
    if (session->run_on_display({ "xdpyinfo" }).status != 0) {
        std::fprintf(stderr, "display %s does not answer\n", display.c_str());
        return nullptr;
    }
    return session;
}

int XSession::server_pid() const
{
    // The listening socket of display :N is /tmp/.X11-unix/XN (also abstract);
    // its inode leads to the process holding it.
    std::string number = m_display.substr(1, m_display.find('.') == std::string::npos ? std::string::npos : m_display.find('.') - 1);
    std::string const path = "/tmp/.X11-unix/X" + number;
    std::ifstream unix_sockets("/proc/net/unix");
    std::string line, inode;
    while (std::getline(unix_sockets, line)) {
        std::istringstream fields(line);
        std::string num, ref, protocol, flags, type, state, node, name;
        if (fields >> num >> ref >> protocol >> flags >> type >> state >> node >> name
            && (name == path || name == "@" + path) && state == "01") {
            inode = node;
            break;
        }
    }
    if (inode.empty())
        return 0;
    std::string const wanted = "socket:[" + inode + "]";
    std::error_code error;
    for (auto const& process : std::filesystem::directory_iterator("/proc", error)) {
        auto pid = process.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code fd_error;
        for (auto const& fd : std::filesystem::directory_iterator(process.path() / "fd", fd_error)) {
            std::error_code link_error;
            if (std::filesystem::read_symlink(fd.path(), link_error).string() == wanted)
                return std::stoi(pid);
        }
    }
    return 0;
}

XSession::~XSession()
{
    m_window_manager.reset();
    m_server.reset();
}

std::map<std::string, std::string> XSession::environment() const
{
    return { { "DISPLAY", m_display }, { "GDK_BACKEND", "x11" }, { "NO_AT_BRIDGE", "1" },
        { "WAYLAND_DISPLAY", "" } };
}

RunResult XSession::run_on_display(std::vector<std::string> const& argv) const
{
    auto result = run(argv, environment());
    while (!result.output.empty() && result.output.back() == '\n')
        result.output.pop_back();
    return result;
}

RunResult XSession::xdotool(std::vector<std::string> const& args) const
{
    std::vector<std::string> argv { "xdotool" };
    argv.insert(argv.end(), args.begin(), args.end());
    return run_on_display(argv);
}

bool XSession::screenshot(std::string const& png_path) const
{
    return run_on_display({ "import", "-window", "root", png_path }).status == 0;
}

std::string XSession::visible(std::string const& name) const
{
    // xdotool takes a regular expression: the name's own "(" and "." are letters.
    std::string pattern = "^";
    for (char c : name) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    auto r = xdotool({ "search", "--onlyvisible", "--name", pattern + "$" });
    return r.status == 0 ? r.output.substr(0, r.output.find('\n')) : std::string();
}

std::optional<std::uint32_t> XSession::pixel(int x, int y) const
{
    // "0,0: (39,174,96)  #27AE60  srgb(39,174,96)"
    auto r = run_on_display({ "import", "-window", "root", "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y),
        "-depth", "8", "txt:-" });
    auto hash = r.output.find('#', r.output.find(": ("));
    if (r.status != 0 || hash == std::string::npos || hash + 7 > r.output.size())
        return std::nullopt;
    return std::uint32_t(std::stoul(r.output.substr(hash + 1, 6), nullptr, 16));
}

std::string XSession::wait_for_window(std::string const& name, std::chrono::milliseconds timeout) const
{
    std::string id;
    eventually([&] {
        auto r = xdotool({ "search", "--onlyvisible", "--name", "^" + name + "$" });
        id = r.status == 0 ? r.output.substr(0, r.output.find('\n')) : "";
        return !id.empty();
    },
        timeout);
    return id;
}

void XSession::click_in(std::string const& window, int x, int y) const
{
    xdotool({ "mousemove", "--window", window, std::to_string(x), std::to_string(y) });
    xdotool({ "click", "1" });
}

}
