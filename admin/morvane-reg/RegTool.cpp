#include "RegTool.h"

#include "platform/registry/Registry.h"
#include "platform/registry/Store.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"

#include <cerrno>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>

namespace morvane_reg {

namespace reg = platform::registry;
namespace sys = platform::sys;

namespace {

char const* const kHelp = R"(morvane-reg: view and change the Morvane kit's registry.

  morvane-reg query  KEY [/v NAME | /ve] [/s]
  morvane-reg add    KEY [/v NAME | /ve] [/t REG_SZ|REG_EXPAND_SZ|REG_DWORD] [/d DATA] [/f]
  morvane-reg delete KEY [/v NAME | /ve | /va] [/f]
  morvane-reg export KEY FILE [/y]
  morvane-reg import FILE
  morvane-reg --help

KEY     ROOT\SUBKEY, ROOT one of HKLM, HKEY_LOCAL_MACHINE, HKCR, HKEY_CLASSES_ROOT;
        levels are separated by "\" (quote the key in the shell).
/v      the value NAME          /ve  the default value (@)
/va     every value of the key  /s   the key and everything below it
/t      the value's type (REG_SZ when not given)
/d      the data; a REG_DWORD takes a decimal number or 0x and hex digits
/f      no question before overwriting or deleting
/y      no question before overwriting FILE
--reg:32, --reg:64 (or /reg:32, /reg:64)
        the registry view; the kit keeps its own keys in the 32-bit view,
        which is the default.

The registry lies in $KIT_SYSROOT/var/lib/morvane/registry/ (KIT_SYSROOT
defaults to "/"), one REGEDIT4 file per root and view. Export and import
files are REGEDIT4 text in code page 1253 (Greek), as the kit writes them;
this tool shows text in UTF-8, so Greek names and values read as they are.
Messages are in English.

Exit codes: 0 done, 1 not found or failed, 2 wrong usage.
)";

struct Options {
    std::string command;
    std::vector<std::string> positional;
    std::optional<std::string> value_name; // /v NAME, "" for /ve
    bool all_values = false;               // /va
    bool recursive = false;                // /s
    std::optional<std::string> type;       // /t
    std::optional<std::string> data;       // /d
    bool force = false;                    // /f, /y
    reg::View view = reg::View::Bits32;
};

struct KeyName {
    reg::Root root;
    std::string path; // below the root, "\" between levels
    std::string shown; // ROOT_NAME\path
};

bool is_switch(std::string const& arg, char const* name)
{
    return sys::equals_ignoring_case(arg, std::string("/") + name) || sys::equals_ignoring_case(arg, std::string("-") + name);
}

std::optional<KeyName> parse_key(std::string const& text)
{
    auto slash = text.find('\\');
    auto root = reg::parse_root(text.substr(0, slash));
    if (!root)
        return std::nullopt;
    KeyName key { *root, slash == std::string::npos ? std::string() : text.substr(slash + 1), {} };
    key.shown = reg::root_name(*root);
    for (auto const& level : reg::split_key_path(key.path))
        key.shown += "\\" + level;
    return key;
}

std::string type_name(reg::ValueType type)
{
    switch (type) {
    case reg::ValueType::String:
        return "REG_SZ";
    case reg::ValueType::ExpandString:
        return "REG_EXPAND_SZ";
    case reg::ValueType::Dword:
        return "REG_DWORD";
    case reg::ValueType::Binary:
        return "REG_BINARY";
    case reg::ValueType::MultiString:
        return "REG_MULTI_SZ";
    default:
        return "REG_UNKNOWN(" + std::to_string(static_cast<std::uint32_t>(type)) + ")";
    }
}

std::string shown_data(reg::Value const& value)
{
    char buffer[16];
    switch (value.type) {
    case reg::ValueType::String:
    case reg::ValueType::ExpandString:
        return value.text;
    case reg::ValueType::Dword:
        std::snprintf(buffer, sizeof buffer, "0x%x", value.dword);
        return buffer;
    case reg::ValueType::MultiString: {
        std::string text = sys::cp1253_to_utf8(value.raw);
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        std::string shown;
        for (char c : text)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        return shown;
    }
    default: {
        std::string shown;
        for (unsigned char b : value.raw) {
            std::snprintf(buffer, sizeof buffer, "%02X", b);
            shown += buffer;
        }
        return shown;
    }
    }
}

std::string shown_name(std::string const& name) { return name.empty() ? "(Default)" : name; }

bool confirm(std::istream& in, std::ostream& out, std::string const& question)
{
    out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) {
        out << "\n";
        return false;
    }
    return sys::equals_ignoring_case(answer, "y") || sys::equals_ignoring_case(answer, "yes");
}

int fail(std::ostream& err, std::string const& message)
{
    err << "ERROR: " << message << "\n";
    return Failed;
}

int usage(std::ostream& err, std::string const& message)
{
    err << "ERROR: " << message << "\nType \"morvane-reg --help\" for usage.\n";
    return Usage;
}

// A registry error in words for the IT person.
int registry_failure(std::ostream& err, platform::Error const& error)
{
    if (error.code == EILSEQ)
        return fail(err, error.message + " (the file was left as it is; repair it or restore a backup)");
    return fail(err, error.message);
}

void print_values(reg::Key const& key, std::ostream& out)
{
    for (auto const& v : key.values())
        out << "    " << shown_name(v.name) << "    " << type_name(v.value.type) << "    " << shown_data(v.value) << "\n";
}

// The key with its values, then its subkeys: by name, or (recursive) each in
// full, parents before children. A stack of its own, so a deep tree cannot
// exhaust the call stack.
void print_key(reg::Key const& top, std::string const& shown, bool recursive, std::ostream& out)
{
    out << "\n" << shown << "\n";
    print_values(top, out);
    if (!recursive) {
        if (!top.children().empty())
            out << "\n";
        for (auto const& child : top.children())
            out << shown << "\\" << child->name() << "\n";
        return;
    }
    struct Frame {
        reg::Key const* key;
        size_t next_child;
        size_t shown_length;
    };
    std::string path = shown;
    std::vector<Frame> stack { { &top, 0, path.size() } };
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next_child == frame.key->children().size()) {
            stack.pop_back();
            continue;
        }
        reg::Key const& child = *frame.key->children()[frame.next_child++];
        path.resize(frame.shown_length);
        path += "\\" + child.name();
        out << "\n" << path << "\n";
        print_values(child, out);
        stack.push_back({ &child, 0, path.size() });
    }
}

int query(reg::Registry const& registry, KeyName key, Options const& options, std::ostream& out, std::ostream& err)
{
    // One read of the store for the whole listing, however many keys it shows.
    auto snapshot = registry.snapshot();
    if (snapshot.is_error())
        return registry_failure(err, snapshot.error());
    reg::Key const* found = snapshot.value().get();
    std::string spelled = reg::root_name(key.root);
    for (auto const& level : reg::split_key_path(key.path)) {
        found = found->child(level);
        if (!found)
            return fail(err, "the registry key " + key.shown + " was not found.");
        spelled += "\\" + found->name(); // as stored (the case it was created with)
    }
    key.shown = spelled;
    if (options.value_name) {
        reg::NamedValue const* v = found->value(*options.value_name);
        if (!v)
            return fail(err, "the value " + shown_name(*options.value_name) + " of " + key.shown + " was not found.");
        out << "\n" << key.shown << "\n    " << shown_name(v->name) << "    " << type_name(v->value.type) << "    "
            << shown_data(v->value) << "\n";
        return Ok;
    }
    print_key(*found, key.shown, options.recursive, out);
    return Ok;
}

std::optional<reg::Value> value_from(Options const& options, std::ostream& err, int& code)
{
    std::string type = options.type.value_or("REG_SZ");
    std::string data = options.data.value_or("");
    if (sys::equals_ignoring_case(type, "REG_SZ"))
        return reg::Value::string(data);
    if (sys::equals_ignoring_case(type, "REG_EXPAND_SZ"))
        return reg::Value::expand_string(data);
    if (sys::equals_ignoring_case(type, "REG_DWORD")) {
        std::string digits = data.empty() ? "0" : data;
        int base = 10;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            base = 16;
            digits = digits.substr(2);
        }
        unsigned long long n = 0;
        for (char c : digits) {
            int d = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F'                                    ? c - 'A' + 10
                                                                                        : -1;
            if (d < 0 || d >= base || (n = n * base + d) > 0xFFFFFFFFull) {
                code = usage(err, "\"" + data + "\" is not a REG_DWORD number (0 to 4294967295, or 0x0 to 0xffffffff).");
                return std::nullopt;
            }
        }
        return reg::Value::number(static_cast<std::uint32_t>(n));
    }
    code = usage(err, "unknown type " + type + " (REG_SZ, REG_EXPAND_SZ or REG_DWORD).");
    return std::nullopt;
}

int add(reg::Registry& registry, KeyName const& key, Options const& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    if (reg::split_key_path(key.path).empty())
        return usage(err, "name a key below the root.");
    if (!options.value_name && (options.type || options.data))
        return usage(err, "/t and /d need /v NAME or /ve.");
    if (!options.value_name) {
        auto made = registry.create_key(key.path);
        if (made.is_error())
            return registry_failure(err, made.error());
        out << "The operation completed successfully.\n";
        return Ok;
    }
    int code = Ok;
    auto value = value_from(options, err, code);
    if (!value)
        return code;
    if (!options.force) {
        auto existing = registry.read_value(key.path, *options.value_name);
        if (existing.is_error())
            return registry_failure(err, existing.error());
        if (existing.value() && !confirm(in, out, "Value " + shown_name(*options.value_name) + " exists, overwrite"))
            return fail(err, "the operation was cancelled.");
    }
    auto set = registry.set_value(key.path, *options.value_name, *value, reg::Registry::CreateKey::Yes);
    if (set.is_error())
        return registry_failure(err, set.error());
    out << "The operation completed successfully.\n";
    return Ok;
}

int remove(reg::Registry& registry, KeyName const& key, Options const& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    if (reg::split_key_path(key.path).empty())
        return usage(err, "a root cannot be deleted.");
    auto exists = registry.key_exists(key.path);
    if (exists.is_error())
        return registry_failure(err, exists.error());
    if (!exists.value())
        return fail(err, "the registry key " + key.shown + " was not found.");

    std::string what = options.value_name ? "the value " + shown_name(*options.value_name) + " of " + key.shown
        : options.all_values               ? "all values of " + key.shown
                                           : "the registry key " + key.shown + " and everything below it";
    if (!options.force && !confirm(in, out, "Permanently delete " + what))
        return fail(err, "the operation was cancelled.");

    if (options.value_name) {
        auto removed = registry.delete_value(key.path, *options.value_name);
        if (removed.is_error())
            return registry_failure(err, removed.error());
        if (!removed.value())
            return fail(err, "the value " + shown_name(*options.value_name) + " of " + key.shown + " was not found.");
    } else if (options.all_values) {
        auto removed = registry.delete_all_values(key.path);
        if (removed.is_error())
            return registry_failure(err, removed.error());
    } else {
        auto removed = registry.delete_key(key.path);
        if (removed.is_error())
            return registry_failure(err, removed.error());
    }
    out << "The operation completed successfully.\n";
    return Ok;
}

int export_to(reg::Registry const& registry, KeyName const& key, std::string const& file, Options const& options,
    std::istream& in, std::ostream& out, std::ostream& err)
{
    auto text = registry.export_key(key.path);
    if (text.is_error()) {
        if (text.error().code == ENOENT)
            return fail(err, "the registry key " + key.shown + " was not found.");
        return registry_failure(err, text.error());
    }
    if (!options.force && sys::entry_info(file).kind != sys::EntryKind::Missing
        && !confirm(in, out, "File " + file + " already exists. Overwrite it"))
        return fail(err, "the operation was cancelled.");
    auto written = sys::replace_file_atomically(file, text.value());
    if (written.is_error())
        return fail(err, "cannot write " + file + ": " + written.error().message);
    out << "The operation completed successfully.\n";
    return Ok;
}

int import_from(std::string const& file, reg::View view, std::ostream& out, std::ostream& err)
{
    auto text = sys::read_file(file);
    if (text.is_error())
        return fail(err, "cannot read " + file + ": " + text.error().message);
    // Each root's sections go to that root's store; the whole file is checked first.
    for (auto root : { reg::Root::LocalMachine, reg::Root::ClassesRoot }) {
        reg::Key scratch;
        auto checked = reg::parse_reg(text.value(), root, scratch, reg::ParseMode::Import);
        if (checked.is_error())
            return fail(err, file + " is not a REGEDIT4 file the kit can import: " + checked.error().message + ". Nothing was imported.");
    }
    for (auto root : { reg::Root::LocalMachine, reg::Root::ClassesRoot }) {
        auto registry = reg::Registry::open(root, view);
        if (registry.is_error())
            return registry_failure(err, registry.error());
        auto imported = registry.value().import_text(text.value());
        if (imported.is_error())
            return registry_failure(err, imported.error());
    }
    out << "The operation completed successfully.\n";
    return Ok;
}

}

int run(std::vector<std::string> const& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string const& arg = args[i];
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "--help" || arg == "-h" || arg == "/?" || arg == "-?") {
            out << kHelp;
            return Ok;
        }
        if (is_switch(arg, "reg:32") || is_switch(arg, "-reg:32")) {
            options.view = reg::View::Bits32;
        } else if (is_switch(arg, "reg:64") || is_switch(arg, "-reg:64")) {
            options.view = reg::View::Bits64;
        } else if (is_switch(arg, "v")) {
            auto name = next();
            if (!name)
                return usage(err, "/v needs a value name.");
            options.value_name = *name;
        } else if (is_switch(arg, "ve")) {
            options.value_name = "";
        } else if (is_switch(arg, "va")) {
            options.all_values = true;
        } else if (is_switch(arg, "s")) {
            options.recursive = true;
        } else if (is_switch(arg, "t")) {
            if (!(options.type = next()))
                return usage(err, "/t needs a type.");
        } else if (is_switch(arg, "d")) {
            if (!(options.data = next()))
                return usage(err, "/d needs the data.");
        } else if (is_switch(arg, "f") || is_switch(arg, "y")) {
            options.force = true;
        } else if (arg.size() > 1 && arg.size() <= 4 && arg[0] == '/' && arg.find_first_of("/.\\", 1) == std::string::npos) {
            // A short word after "/" is a switch; a path such as /tmp/keys.reg is not.
            return usage(err, "unknown switch " + arg + ".");
        } else if (options.command.empty()) {
            options.command = sys::to_lower_ascii(arg);
        } else {
            options.positional.push_back(arg);
        }
    }
    if (options.command.empty())
        return usage(err, "no command given.");
    if (options.value_name && options.all_values)
        return usage(err, "/v, /ve and /va exclude each other.");

    auto const& c = options.command;
    size_t const wanted = c == "export" ? 2 : 1;
    if (c != "query" && c != "add" && c != "delete" && c != "export" && c != "import")
        return usage(err, "unknown command " + c + ".");
    if (options.positional.size() != wanted)
        return usage(err, c + " takes " + (wanted == 2 ? std::string("a key and a file") : c == "import" ? "a file" : "one key") + ".");

    if (c == "import")
        return import_from(options.positional[0], options.view, out, err);

    auto key = parse_key(options.positional[0]);
    if (!key)
        return usage(err, "\"" + options.positional[0] + "\" does not begin with HKLM, HKEY_LOCAL_MACHINE, HKCR or HKEY_CLASSES_ROOT.");
    auto opened = reg::Registry::open(key->root, options.view);
    if (opened.is_error())
        return registry_failure(err, opened.error());
    auto& registry = opened.value();
    if (c == "query")
        return query(registry, *key, options, out, err);
    if (c == "add")
        return add(registry, *key, options, in, out, err);
    if (c == "delete")
        return remove(registry, *key, options, in, out, err);
    return export_to(registry, *key, options.positional[1], options, in, out, err);
}

}
