#include "games/shell/TutorialMessage.h"

#include <charconv>

namespace shell {

std::string tutorial_go_message(uint64_t window) { return "go " + std::to_string(window) + "\n"; }

std::optional<uint64_t> parse_tutorial_go(std::string const& received)
{
    // The line is short: more without its end counts as any other text.
    constexpr size_t longest_line = 64;
    auto end = received.find('\n');
    if (end == std::string::npos)
        return received.size() > longest_line ? std::optional<uint64_t>(0) : std::nullopt;
    std::string_view line(received.data(), end);
    if (!line.starts_with("go "))
        return 0;
    line.remove_prefix(3);
    uint64_t window = 0;
    auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), window);
    if (error != std::errc() || rest != line.data() + line.size())
        return 0;
    return window;
}

}
