#include "platform/registry/Store.h"

#include "platform/sys/CodePage.h"

#include <cerrno>
#include <deque>
#include <span>
#include <string_view>

namespace platform::registry {

using platform::sys::cp1253_to_utf8;
using platform::sys::equals_ignoring_case;
using platform::sys::fits_cp1253;
using platform::sys::utf8_to_cp1253;

// ------------------------------------------------------------------ tree

namespace {

std::string folded(std::string const& name) { return platform::sys::to_lower_ascii(name); }

}

Key* Key::child(std::string const& wanted) const
{
    auto it = m_child_index.find(folded(wanted));
    return it == m_child_index.end() ? nullptr : it->second;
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

Key& Key::make_child(std::string const& name)
{
    auto [it, added] = m_child_index.try_emplace(folded(name), nullptr);
    if (added) {
        m_children.push_back(std::make_unique<Key>(name));
        it->second = m_children.back().get();
    }
    return *it->second;
}

Key& Key::make(std::vector<std::string> const& path)
{
    Key* at = this;
    for (auto const& level : path)
        at = &at->make_child(level);
    return *at;
}

NamedValue const* Key::value(std::string const& wanted) const
{
    auto it = m_value_index.find(folded(wanted));
    return it == m_value_index.end() ? nullptr : &m_values[it->second];
}

bool Key::set_value(std::string const& name, Value value)
{
    auto [it, added] = m_value_index.try_emplace(folded(name), m_values.size());
    if (added) {
        m_values.push_back({ name, std::move(value) });
        return true;
    }
    Value& existing = m_values[it->second].value;
    if (existing == value)
        return false;
    existing = std::move(value);
    return true;
}

bool Key::remove_child(std::string const& wanted)
{
    auto it = m_child_index.find(folded(wanted));
    if (it == m_child_index.end())
        return false;
    Key* gone = it->second;
    m_child_index.erase(it);
    std::erase_if(m_children, [gone](auto const& c) { return c.get() == gone; });
    return true;
}

bool Key::remove_value(std::string const& wanted)
{
    auto it = m_value_index.find(folded(wanted));
    if (it == m_value_index.end())
        return false;
    size_t const gone = it->second;
    m_value_index.erase(it);
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(gone));
    for (auto& [name, position] : m_value_index) {
        if (position > gone)
            --position;
    }
    return true;
}

void Key::remove_all_values()
{
    m_values.clear();
    m_value_index.clear();
}

namespace {

// The levels as views into the path (no copies: a section of a deep key
// names every level above it).
std::vector<std::string_view> key_path_levels(std::string_view rest)
{
    std::vector<std::string_view> levels;
    while (true) {
        auto const slash = rest.find('\\');
        std::string_view level = rest.substr(0, slash);
        auto const first = level.find_first_not_of(" \t");
        if (first != std::string_view::npos)
            levels.push_back(level.substr(first, level.find_last_not_of(" \t") - first + 1));
        if (slash == std::string_view::npos)
            return levels;
        rest.remove_prefix(slash + 1);
    }
}

}

std::vector<std::string> split_key_path(std::string const& path)
{
    std::vector<std::string> levels;
    for (auto level : key_path_levels(path))
        levels.emplace_back(level);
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

namespace {

Error refused(std::string why) { return Error { EINVAL, std::move(why) }; }

// A name as quoted in a message: long ones shortened.
std::string shown(std::string const& name)
{
    if (name.size() <= 60)
        return "\"" + name + "\"";
    size_t cut = 56;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 character
    return "\"" + name.substr(0, cut) + "...\"";
}

ErrorOr<void> check_name(std::string const& name, char const* what, size_t max_length)
{
    if (name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return refused(std::string(what) + " " + shown(name) + " holds a line break or NUL, which a registry file cannot store");
    if (!fits_cp1253(name))
        return refused(std::string(what) + " " + shown(name) + " holds characters that code page 1253 (Greek) cannot store");
    size_t const length = utf8_to_cp1253(name).size(); // one byte a character
    if (length > max_length)
        return refused(std::string(what) + " " + shown(name) + " has " + std::to_string(length) + " characters; at most "
            + std::to_string(max_length) + " are allowed");
    return {};
}

}

ErrorOr<void> check_key_path(std::vector<std::string> const& levels)
{
    if (levels.size() > kMaxKeyDepth)
        return refused("the key is " + std::to_string(levels.size()) + " levels deep; at most " + std::to_string(kMaxKeyDepth)
            + " levels are allowed");
    for (auto const& level : levels)
        TRY(check_name(level, "the key name", kMaxKeyNameLength));
    return {};
}

ErrorOr<void> check_value(std::string const& name, Value const& value)
{
    TRY(check_name(name, "the value name", kMaxValueNameLength));
    std::string const label = name.empty() ? std::string("the default value") : "the value " + shown(name);
    if ((value.type == ValueType::String || value.type == ValueType::ExpandString) && !fits_cp1253(value.text))
        return refused("the data of " + label + " holds characters that code page 1253 (Greek) cannot store");
    size_t const size = value.type == ValueType::String || value.type == ValueType::ExpandString ? utf8_to_cp1253(value.text).size() + 1
        : value.type == ValueType::Dword                                                     ? 4
                                                                                             : value.raw.size();
    if (size > kMaxValueSize)
        return refused("the data of " + label + " is " + std::to_string(size) + " bytes; at most " + std::to_string(kMaxValueSize)
            + " bytes (1 MiB) are allowed");
    return {};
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
    bool continues_past_end = false; // its last piece ends in "\" and no line follows
    bool unterminated = false;       // the text ends inside this line (no line end after it)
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
        bool const terminated = end != std::string::npos;
        size_t next = terminated ? end + 1 : bytes.size();
        if (!terminated)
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
            lines.back().unterminated = !terminated;
            continue;
        }
        if (joining) {
            lines.back().text = *joining;
            lines.back().unterminated = !terminated;
            joining = nullptr;
        } else {
            lines.push_back({ piece, number, false, !terminated });
        }
    }
    if (joining) {
        lines.back().text = *joining;
        lines.back().continues_past_end = true;
    }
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

Error too_large(int line, size_t size)
{
    return damaged(line, "a value holds " + std::to_string(size) + " bytes; at most " + std::to_string(kMaxValueSize) + " are allowed");
}

Error cut_off(int line) { return damaged(line, "the value is cut off at the end of the file"); }

// A hex list whose last byte is missing a digit, or that ends in a comma.
bool hex_list_cut(std::string_view list)
{
    list = trim(list);
    if (list.empty())
        return false;
    if (list.back() == ',')
        return true;
    auto comma = list.rfind(',');
    return trim(comma == std::string_view::npos ? list : list.substr(comma + 1)).size() < 2;
}

// at_end: the text ends inside this line, so a value shorter than its full
// form may have lost its last characters.
ErrorOr<Value> parse_data(std::string_view data, int line, bool at_end)
{
    if (!data.empty() && data.front() == '"') {
        size_t at = 0;
        auto text = quoted(data, at);
        if (!text || !trim(data.substr(at)).empty())
            return damaged(line, "malformed string");
        if (text->size() + 1 > kMaxValueSize)
            return too_large(line, text->size() + 1);
        return Value::string(text_before_nul(*text));
    }
    if (starts_with(data, "dword:")) {
        std::string_view digits = trim(data.substr(6));
        if (digits.empty() || digits.size() > 8)
            return damaged(line, "malformed dword");
        if (at_end && digits.size() < 8)
            return cut_off(line);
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
        if (at_end && hex_list_cut(data.substr(colon + 1)))
            return cut_off(line);
        auto bytes = hex_bytes(data.substr(colon + 1));
        if (!bytes)
            return damaged(line, "malformed hex bytes");
        if (bytes->size() > kMaxValueSize)
            return too_large(line, bytes->size());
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
    struct Opened {
        std::string raw; // the level as the text spells it
        Key* key;
    };
    std::vector<Opened> opened; // the levels of the last section made
    bool skipping = false; // a section of the other root (imports only), or one deleted
    for (; index < lines.size(); ++index) {
        std::string_view text = trim(lines[index].text);
        int const number = lines[index].number;
        if (text.empty() || text.front() == ';')
            continue;
        if (lines[index].continues_past_end)
            return cut_off(number);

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
            auto all_levels = key_path_levels(path);
            if (all_levels.empty())
                return damaged(number, "section without a key");
            auto section_root = mode == ParseMode::Import ? parse_root(std::string(all_levels.front()))
                : (equals_ignoring_case(all_levels.front(), own_root) ? std::optional<Root>(root) : std::nullopt);
            if (!section_root)
                return damaged(number, "unknown root " + cp1253_to_utf8(all_levels.front()));
            std::span<std::string_view const> levels(all_levels.data() + 1, all_levels.size() - 1);
            skipping = *section_root != root;
            current = nullptr;
            if (skipping)
                continue;
            if (remove) {
                if (levels.empty())
                    return damaged(number, "a root cannot be deleted");
                std::vector<std::string> parent_path;
                for (auto level : levels.first(levels.size() - 1))
                    parent_path.push_back(cp1253_to_utf8(level));
                if (Key* parent = tree.find(parent_path))
                    parent->remove_child(cp1253_to_utf8(levels.back()));
                opened.clear(); // the keys it held may be gone
                skipping = true; // lines under a deletion are ignored, as the export tool does
                continue;
            }
            if (levels.empty())
                return damaged(number, "values directly under a root");
            // The text is code page 1253 already: only the sizes need a look
            // (one byte a character).
            if (levels.size() > kMaxKeyDepth)
                return damaged(number, "the key is " + std::to_string(levels.size()) + " levels deep; at most "
                        + std::to_string(kMaxKeyDepth) + " levels are allowed");
            for (auto const& level : levels) {
                if (level.size() > kMaxKeyNameLength)
                    return damaged(number, "a key name has " + std::to_string(level.size()) + " characters; at most "
                            + std::to_string(kMaxKeyNameLength) + " are allowed");
            }
            // Sections usually follow their parent: the levels they share with
            // the section before are not looked up (or converted) again.
            size_t shared = 0;
            while (shared < levels.size() && shared < opened.size() && equals_ignoring_case(levels[shared], opened[shared].raw))
                ++shared;
            opened.resize(shared);
            Key* at = shared ? opened.back().key : &tree;
            for (size_t i = shared; i < levels.size(); ++i) {
                at = &at->make_child(cp1253_to_utf8(levels[i]));
                opened.push_back({ std::string(levels[i]), at });
            }
            current = at;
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
            if (quoted_name->size() > kMaxValueNameLength)
                return damaged(number, "a value name has " + std::to_string(quoted_name->size()) + " characters; at most "
                        + std::to_string(kMaxValueNameLength) + " are allowed");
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
        auto value = parse_data(data, number, lines[index].unterminated);
        if (value.is_error())
            return value.release_error();
        current->set_value(name, value.release_value());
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

// One section: its header (path in code page 1253) and its values.
void write_section(std::string& out, Key const& key, std::string const& path)
{
    out += "[" + path + "]\r\n";
    for (auto const& [name, value] : key.values()) {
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
}

// The sections of `top` (when with_top) and of every key below it, parents
// before children, in creation order. A stack of its own instead of recursion,
// so the depth of a tree never meets the depth of the call stack.
void write_tree(std::string& out, Key const& top, std::string path, bool with_top)
{
    struct Frame {
        Key const* key;
        size_t next_child;
        size_t path_length;
    };
    if (with_top)
        write_section(out, top, path);
    std::vector<Frame> stack { { &top, 0, path.size() } };
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next_child == frame.key->children().size()) {
            stack.pop_back();
            continue;
        }
        Key const& child = *frame.key->children()[frame.next_child++];
        path.resize(frame.path_length);
        path += "\\" + utf8_to_cp1253(child.name());
        write_section(out, child, path);
        stack.push_back({ &child, 0, path.size() });
    }
}

}

std::string write_reg(Key const& key, Root root, std::vector<std::string> const& path, bool with_header)
{
    std::string out = with_header ? "REGEDIT4\r\n\r\n" : "";
    std::string name = root_name(root);
    for (auto const& level : path)
        name += "\\" + utf8_to_cp1253(level);
    write_tree(out, key, std::move(name), !path.empty());
    return out;
}

}
