#include "platform/sys/CodePage.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <unordered_map>

namespace platform::sys {

namespace {

constexpr char32_t undefined_base = 0xF700; // undefined byte b decodes to U+F700 + b

struct Table {
    std::array<char32_t, 256> to_unicode {};
    std::unordered_map<char32_t, unsigned char> from_unicode;
};

// The table is built once from iconv's WINDOWS-1253 converter, byte by byte,
// so a byte iconv refuses is simply marked undefined.
Table const& table()
{
    static Table const built = [] {
        Table t;
        for (unsigned b = 0; b < 128; ++b)
            t.to_unicode[b] = b;
        for (unsigned b = 128; b < 256; ++b)
            t.to_unicode[b] = undefined_base + b;
        iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1253");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            for (unsigned b = 128; b < 256; ++b) {
                char in[1] = { static_cast<char>(b) };
                unsigned char out[8] = {};
                char* in_ptr = in;
                char* out_ptr = reinterpret_cast<char*>(out);
                size_t in_left = 1, out_left = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) && out_left == 4) {
                    char32_t c = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
                    t.to_unicode[b] = c;
                }
            }
            iconv_close(cd);
        }
        for (unsigned b = 128; b < 256; ++b)
            t.from_unicode.emplace(t.to_unicode[b], static_cast<unsigned char>(b));
        return t;
    }();
    return built;
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t invalid = 0xFFFFFFFF;

// Decodes one UTF-8 character at i (advancing i); `invalid` for a malformed
// sequence, of which exactly one byte is consumed.
char32_t next_utf8(std::string_view s, size_t& i)
{
    unsigned char const lead = s[i];
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return invalid;
    }
    if (i + length > s.size()) {
        ++i;
        return invalid;
    }
    for (int k = 1; k < length; ++k) {
        unsigned char const next = s[i + k];
        if ((next & 0xC0) != 0x80) {
            ++i;
            return invalid;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return invalid;
    }
    i += length;
    return c;
}

int encode_one(char32_t c)
{
    if (c < 0x80)
        return static_cast<int>(c);
    auto const& from = table().from_unicode;
    if (auto it = from.find(c); it != from.end())
        return it->second;
    return -1;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}

std::string cp1253_to_utf8(std::string_view bytes)
{
    bool ascii = true;
    for (unsigned char b : bytes) {
        if (b >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return std::string(bytes);
    auto const& to = table().to_unicode;
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out += static_cast<char>(b);
        else
            append_utf8(out, to[b]);
    }
    return out;
}

std::string utf8_to_cp1253(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = next_utf8(text, i);
        int b = c == invalid ? -1 : encode_one(c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

bool fits_cp1253(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        char32_t c = next_utf8(text, i);
        if (c == invalid || encode_one(c) < 0)
            return false;
    }
    return true;
}

std::string to_lower_ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string::size_type find_ignoring_case(std::string_view text, std::string_view find, std::string::size_type from)
{
    if (find.empty() || find.size() > text.size())
        return std::string::npos;
    for (size_t i = from; i + find.size() <= text.size(); ++i) {
        if (equals_ignoring_case(text.substr(i, find.size()), find))
            return i;
    }
    return std::string::npos;
}

std::string replace_ignoring_case(std::string_view text, std::string_view find, std::string_view replacement)
{
    if (find.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t hit = find_ignoring_case(text, find, pos);
        if (hit == std::string::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(replacement);
        pos = hit + find.size();
    }
    out.append(text.substr(pos));
    return out;
}

}
