#include "games/shell/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace shell {

std::string argument_text(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

static std::string_view trim_blanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<double> numeric_value(std::string_view text)
{
    text = trim_blanks(text);
    size_t i = 0;
    auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (digit(i)) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (digit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (!digit(e))
            return std::nullopt;
        while (digit(e))
            ++e;
        i = e;
    }
    if (i != text.size())
        return std::nullopt;
    // strtod in the C locale (the toolkit keeps LC_NUMERIC at "C").
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

template<typename T>
static std::optional<T> round_to(double value, double low, double high)
{
    if (!std::isfinite(value))
        return std::nullopt;
    double rounded = std::nearbyint(value); // default rounding mode: halves to even
    if (rounded < low || rounded > high)
        return std::nullopt;
    return T(rounded);
}

std::optional<int32_t> to_int32(double value) { return round_to<int32_t>(value, -2147483648.0, 2147483647.0); }
std::optional<int16_t> to_int16(double value) { return round_to<int16_t>(value, -32768.0, 32767.0); }

int32_t parse_run_command_line(std::string_view arguments)
{
    if (arguments.substr(0, 4) != "/run")
        return 0;
    std::string_view rest = trim_blanks(arguments.substr(4));
    std::vector<std::string_view> items;
    size_t start = 0;
    for (;;) {
        size_t bar = rest.find('|', start);
        items.push_back(rest.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    if (items.size() != 2)
        return 0;
    auto number = numeric_value(items[1]);
    if (!number)
        return 0;
    // A handle that does not fit 32 bits is no handle: run without a launcher.
    return to_int32(*number).value_or(0);
}

}
