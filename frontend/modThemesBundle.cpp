// The theme bundle data.dat: RC4, and the header/body layout. The build's
// bundle packer compiles this file too (with the system layer's name check).

#include "frontend/modThemes.h"
#include "platform/sys/Folders.h"

#include <array>
#include <charconv>

namespace modThemes {

namespace {

constexpr std::string_view kSeparator = "[[oo]]";

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

size_t find_ignoring_case(std::string_view text, std::string_view what, size_t from = 0)
{
    if (what.empty() || text.size() < what.size())
        return std::string_view::npos;
    for (size_t i = from; i + what.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < what.size() && ascii_lower(text[i + k]) == ascii_lower(what[k]))
            ++k;
        if (k == what.size())
            return i;
    }
    return std::string_view::npos;
}

std::vector<std::string_view> split(std::string_view text, std::string_view by)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(by, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + by.size();
    }
}

bool parse_position(std::string_view text, int64_t& out)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}

std::string fRC4(std::string_view data, std::string_view key)
{
    std::string out(data);
    if (key.empty())
        return out;
    std::array<uint8_t, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = uint8_t(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = uint8_t(j + s[i] + uint8_t(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }
    uint8_t i = 0;
    j = 0;
    for (char& c : out) {
        i = uint8_t(i + 1);
        j = uint8_t(j + s[i]);
        std::swap(s[i], s[j]);
        c = char(uint8_t(c) ^ s[uint8_t(s[i] + s[j])]);
    }
    return out;
}

std::vector<BundleEntry> fParseThemeBundle(std::string_view plain, bool* found)
{
    std::vector<BundleEntry> entries;
    size_t separator = find_ignoring_case(plain, kSeparator);
    if (found)
        *found = separator != std::string_view::npos;
    if (separator == std::string_view::npos)
        return entries;
    std::string_view header = plain.substr(0, separator);
    std::string_view body = plain.substr(separator + kSeparator.size());
    for (std::string_view entry : split(header, "||")) {
        auto fields = split(entry, "|");
        if (fields.size() != 3)
            continue;
        int64_t first = 0, last = 0;
        if (!parse_position(fields[1], first) || !parse_position(fields[2], last))
            continue;
        // Positions count from 1 and include both ends. A range that starts
        // before the body or ends before it starts is malformed; one that
        // runs past the body's end keeps what is there.
        if (first < 1 || last < first - 1)
            continue;
        BundleEntry out;
        out.path = std::string(fields[0]);
        auto size = int64_t(body.size());
        if (first - 1 < size)
            out.content = std::string(body.substr(size_t(first - 1), size_t(std::min(last, size) - (first - 1))));
        entries.push_back(std::move(out));
    }
    return entries;
}

std::string fBuildThemeBundle(std::vector<BundleEntry> const& entries)
{
    std::string header, body;
    for (auto const& entry : entries) {
        if (!header.empty())
            header += "||";
        header += entry.path + "|" + std::to_string(body.size() + 1) + "|" + std::to_string(body.size() + entry.content.size());
        body += entry.content;
    }
    return header + std::string(kSeparator) + body;
}

std::string fSafeBundlePath(std::string const& stored)
{
    // A final separator names a folder, not a file the bundle may write.
    if (!stored.empty() && (stored.back() == '\\' || stored.back() == '/'))
        return {};
    return platform::sys::path_inside_folder(stored).value_or(std::string());
}

}
