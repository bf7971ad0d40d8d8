#include "platform/registry/Store.h"

#include "platform/sys/CodePage.h"

#include <cerrno>
#include <deque>
#include <string_view>

namespace platform::registry {

using platform::sys::cp1253_to_utf8;
using platform::sys::equals_ignoring_case;
using platform::sys::utf8_to_cp1253;

// ------------------------------------------------------------------ tree

Key* Key::child(std::string const& wanted) const
{
    for (auto const& c : children) {
        if (equals_ignoring_case(c->name, wanted))
            return c.get();
    }
    return nullptr;
}

Key* Key::find(std::vector<std::string> const& path) const
{
    Key const* at = this;
    for (auto const& level : path) {
        at = at->child(level);
        if (!at)
            return nullptr;
    }
    return const_cast<Key*>(at);
}

Key& Key::make(std::vector<std::string> const& path)
{
    Key* at = this;
    for (auto const& level : path) {
        Key* next = at->child(level);
        if (!next) {
            at->children.push_back(std::make_unique<Key>());
            next = at->children.back().get();
            next->name = level;
        }
        at = next;
    }
    return *at;
}

NamedValue* Key::value(std::string const& wanted)
{
    for (auto& v : values) {
        if (equals_ignoring_case(v.name, wanted))
            return &v;
    }
    return nullptr;
}

bool Key::remove_child(std::string const& wanted)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (equals_ignoring_case((*it)->name, wanted)) {
            children.erase(it);
            return true;
        }
    }
    return false;
}

bool Key::remove_value(std::string const& wanted)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (equals_ignoring_case(it->name, wanted)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> split_key_path(std::string const& path)
{
    std::vector<std::string> levels;
    std::string current;
    auto flush = [&] {
        auto first = current.find_first_not_of(" \t");
        if (first != std::string::npos) {
            auto last = current.find_last_not_of(" \t");
            levels.push_back(current.substr(first, last - first + 1));
        }
        current.clear();
    };
    for (char c : path) {
        if (c == '\\')
            flush();
        else
            current += c;
    }
    flush();
    return levels;
}

// ------------------------------------------------------------------ values

std::string Value::bytes() const
{
    switch (type) {
    case ValueType::String:
    case ValueType::ExpandString:
        return utf8_to_cp1253(text) + std::string(1, '\0');
    case ValueType::Dword: {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((dword >> (8 * i)) & 0xFF);
        return b;
    }
    default:
        return raw;
    }
}

std::string root_name(Root root)
{
    return root == Root::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE";
}

std::optional<Root> parse_root(std::string const& name)
{
    if (equals_ignoring_case(name, "HKLM") || equals_ignoring_case(name, "HKEY_LOCAL_MACHINE"))
        return Root::LocalMachine;
    if (equals_ignoring_case(name, "HKCR") || equals_ignoring_case(name, "HKEY_CLASSES_ROOT"))
        return Root::ClassesRoot;
    return std::nullopt;
}

// ------------------------------------------------------------------ reader

namespace {

// Lines are views into the bytes; only a line joined from continuations is
// kept in storage of its own.
struct Line {
    std::string_view text;
    int number = 0;
};

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    size_t first = 0, last = s.size();
    while (first < last && blank(s[first]))
        ++first;
    while (last > first && blank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// Splits into logical lines: CR LF or LF ends a line; a line ending in "\"
// (after the comma of a hex list) continues on the next, whose leading blanks go.
std::vector<Line> logical_lines(std::string const& bytes, std::deque<std::string>& joined)
{
    std::vector<Line> lines;
    lines.reserve(bytes.size() / 32 + 4);
    std::string* joining = nullptr;
    int number = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        if (end > at && bytes[end - 1] == '\r')
            --end;
        ++number;
        std::string_view piece(bytes.data() + at, end - at);
        at = next;
        if (joining) {
            size_t first = 0;
            while (first < piece.size() && blank(piece[first]))
                ++first;
            joining->append(piece.substr(first));
            piece = *joining;
        }
        size_t last = piece.size();
        while (last > 0 && blank(piece[last - 1]))
            --last;
        // A comment ends where its line ends, even when it ends in "\" (a path):
        // joining it would swallow the line after it.
        bool const comment = !joining && trim(piece).substr(0, 1) == ";";
        bool const continues = !comment && last > 0 && piece[last - 1] == '\\';
        if (continues) {
            if (!joining) {
                joined.emplace_back(piece);
                joining = &joined.back();
                lines.push_back({ {}, number });
            }
            joining->resize(last - 1);
            continue;
        }
        if (joining) {
            lines.back().text = *joining;
            joining = nullptr;
        } else {
            lines.push_back({ piece, number });
        }
    }
    if (joining)
        lines.back().text = *joining;
    return lines;
}

Error damaged(int line, std::string const& why)
{
    return Error { EILSEQ, "line " + std::to_string(line) + ": " + why };
}

// Reads a quoted string starting at s[at] == '"'; leaves at after the closing quote.
std::optional<std::string> quoted(std::string_view s, size_t& at)
{
    if (at >= s.size() || s[at] != '"')
        return std::nullopt;
    std::string out;
    size_t i = at + 1;
    while (true) {
        size_t special = i;
        while (special < s.size() && s[special] != '"' && s[special] != '\\')
            ++special;
        if (special == s.size())
            return std::nullopt;
        out.append(s.substr(i, special - i));
        if (s[special] == '"') {
            at = special + 1;
            return out;
        }
        if (special + 1 >= s.size() || (s[special + 1] != '\\' && s[special + 1] != '"'))
            return std::nullopt;
        out += s[special + 1];
        i = special + 2;
    }
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> hex_bytes(std::string_view list)
{
    std::string out;
    if (trim(list).empty())
        return out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string_view token = trim(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (token.empty()) {
            if (comma == std::string_view::npos && !out.empty())
                return out; // a trailing comma
            return std::nullopt;
        }
        if (token.size() > 2)
            return std::nullopt;
        int value = 0;
        for (char c : token) {
            int d = hex_digit(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + d;
        }
        out += static_cast<char>(value);
        if (comma == std::string_view::npos)
            return out;
        start = comma + 1;
    }
    return out;
}

std::string text_before_nul(std::string_view bytes)
{
    auto nul = bytes.find('\0');
    return cp1253_to_utf8(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

ErrorOr<Value> parse_data(std::string_view data, int line)
{
    if (!data.empty() && data.front() == '"') {
        size_t at = 0;
        auto text = quoted(data, at);
        if (!text || !trim(data.substr(at)).empty())
            return damaged(line, "malformed string");
        return Value::string(text_before_nul(*text));
    }
    if (starts_with(data, "dword:")) {
        std::string_view digits = trim(data.substr(6));
        if (digits.empty() || digits.size() > 8)
            return damaged(line, "malformed dword");
        std::uint32_t n = 0;
        for (char c : digits) {
            int d = hex_digit(c);
            if (d < 0)
                return damaged(line, "malformed dword");
            n = n * 16 + static_cast<std::uint32_t>(d);
        }
        return Value::number(n);
    }
    if (starts_with(data, "hex")) {
        std::uint32_t type = 3;
        size_t colon = 3;
        if (data.size() > 3 && data[3] == '(') {
            auto close = data.find(')');
            if (close == std::string_view::npos || close == 4 || close > 12)
                return damaged(line, "malformed hex type");
            type = 0;
            for (size_t i = 4; i < close; ++i) {
                int d = hex_digit(data[i]);
                if (d < 0)
                    return damaged(line, "malformed hex type");
                type = type * 16 + static_cast<std::uint32_t>(d);
            }
            colon = close + 1;
        }
        if (colon >= data.size() || data[colon] != ':')
            return damaged(line, "malformed hex value");
        auto bytes = hex_bytes(data.substr(colon + 1));
        if (!bytes)
            return damaged(line, "malformed hex bytes");
        Value v;
        v.type = static_cast<ValueType>(type);
        if (type == 1 || type == 2) {
            v.text = text_before_nul(*bytes);
        } else if (type == 4 && bytes->size() == 4) {
            v.dword = static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[0]))
                | static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[1])) << 8
                | static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[2])) << 16
                | static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[3])) << 24;
        } else {
            if (type == 4)
                v.type = ValueType::Binary; // a "dword" of another length keeps its bytes
            v.raw = std::move(*bytes);
        }
        return v;
    }
    return damaged(line, "unknown value form");
}

}

ErrorOr<void> parse_reg(std::string const& bytes, Root root, Key& tree, ParseMode mode)
{
    std::deque<std::string> joined;
    auto lines = logical_lines(bytes, joined);
    size_t index = 0;
    while (index < lines.size() && trim(lines[index].text).empty())
        ++index;
    if (index == lines.size())
        return damaged(1, "empty store (no REGEDIT4 header)");
    {
        std::string_view header = trim(lines[index].text);
        if (starts_with(header, "\xEF\xBB\xBF"))
            header = header.substr(3);
        if (header != "REGEDIT4")
            return damaged(lines[index].number, "missing REGEDIT4 header");
        ++index;
    }
    std::string const own_root = root_name(root);
    Key* current = nullptr;
    bool skipping = false; // a section of the other root (imports only), or one deleted
    for (; index < lines.size(); ++index) {
        std::string_view text = trim(lines[index].text);
        int const number = lines[index].number;
        if (text.empty() || text.front() == ';')
            continue;

        if (text.front() == '[') {
            if (text.back() != ']')
                return damaged(number, "section without closing ]");
            std::string_view path = text.substr(1, text.size() - 2);
            bool remove = !path.empty() && path.front() == '-';
            if (remove) {
                if (mode != ParseMode::Import)
                    return damaged(number, "deletion in a store");
                path = path.substr(1);
            }
            auto levels = split_key_path(std::string(path));
            if (levels.empty())
                return damaged(number, "section without a key");
            auto section_root = mode == ParseMode::Import ? parse_root(levels.front())
                : (equals_ignoring_case(levels.front(), own_root) ? std::optional<Root>(root) : std::nullopt);
            if (!section_root)
                return damaged(number, "unknown root " + cp1253_to_utf8(levels.front()));
            levels.erase(levels.begin());
            for (auto& level : levels)
                level = cp1253_to_utf8(level);
            skipping = *section_root != root;
            current = nullptr;
            if (skipping)
                continue;
            if (remove) {
                if (levels.empty())
                    return damaged(number, "a root cannot be deleted");
                auto parent_path = levels;
                parent_path.pop_back();
                if (Key* parent = tree.find(parent_path))
                    parent->remove_child(levels.back());
                skipping = true; // lines under a deletion are ignored, as the export tool does
                continue;
            }
            if (levels.empty())
                return damaged(number, "values directly under a root");
            current = &tree.make(levels);
            continue;
        }

        if (skipping)
            continue;
        if (!current)
            return damaged(number, "value outside a section");
        std::string name;
        size_t at = 0;
        if (text.front() == '@') {
            at = 1;
        } else {
            auto quoted_name = quoted(text, at);
            if (!quoted_name)
                return damaged(number, "malformed value name");
            name = cp1253_to_utf8(*quoted_name);
        }
        std::string_view rest = trim(text.substr(at));
        if (rest.empty() || rest.front() != '=')
            return damaged(number, "missing = after the value name");
        std::string_view data = trim(rest.substr(1));
        if (data == "-") {
            if (mode != ParseMode::Import)
                return damaged(number, "deletion in a store");
            current->remove_value(name);
            continue;
        }
        auto value = parse_data(data, number);
        if (value.is_error())
            return value.release_error();
        if (NamedValue* existing = current->value(name))
            existing->value = value.release_value();
        else
            current->values.push_back({ std::move(name), value.release_value() });
    }
    return {};
}

// ------------------------------------------------------------------ writer

namespace {

std::string quote(std::string const& cp1253)
{
    std::string out = "\"";
    for (char c : cp1253) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// "hex(2):" and the bytes, wrapped as the export tool wraps them.
std::string hex_line(std::string const& prefix, std::string const& bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string out = prefix;
    size_t column = prefix.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            if (column > 76) {
                out += "\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

std::string type_prefix(std::uint32_t type)
{
    if (type == 3)
        return "hex:";
    static char const digits[] = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), digits[type & 15]);
        type >>= 4;
    } while (type);
    return "hex(" + hex + "):";
}

void write_key(std::string& out, Key const& key, std::string const& path)
{
    out += "[" + utf8_to_cp1253(path) + "]\r\n";
    for (auto const& [name, value] : key.values) {
        std::string line = name.empty() ? std::string("@") : quote(utf8_to_cp1253(name));
        line += "=";
        switch (value.type) {
        case ValueType::String:
            // A line break cannot stand inside a quoted string; such text goes as hex(1).
            if (value.text.find_first_of("\r\n") == std::string::npos && value.text.find('\0') == std::string::npos)
                line += quote(utf8_to_cp1253(value.text));
            else
                line = hex_line(line + "hex(1):", value.bytes());
            break;
        case ValueType::ExpandString:
            line = hex_line(line + "hex(2):", value.bytes());
            break;
        case ValueType::Dword: {
            static char const digits[] = "0123456789abcdef";
            line += "dword:";
            for (int shift = 28; shift >= 0; shift -= 4)
                line += digits[(value.dword >> shift) & 15];
            break;
        }
        default:
            line = hex_line(line + type_prefix(static_cast<std::uint32_t>(value.type)), value.raw);
            break;
        }
        out += line + "\r\n";
    }
    out += "\r\n";
    for (auto const& child : key.children)
        write_key(out, *child, path + "\\" + child->name);
}

}

std::string write_reg(Key const& key, Root root, std::vector<std::string> const& path, bool with_header)
{
    std::string out = with_header ? "REGEDIT4\r\n\r\n" : "";
    std::string name = root_name(root);
    for (auto const& level : path)
        name += "\\" + level;
    if (path.empty()) {
        for (auto const& child : key.children)
            write_key(out, *child, name + "\\" + child->name);
    } else {
        write_key(out, key, name);
    }
    return out;
}

}
