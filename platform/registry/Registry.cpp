#include "platform/registry/Registry.h"

#include "platform/registry/Store.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemRoot.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace platform::registry {

namespace sys = platform::sys;

namespace {

std::string store_file_name(Root root, View view)
{
    std::string name = root == Root::ClassesRoot ? "hkcr" : "hklm";
    return name + (view == View::Bits64 ? "-64.reg" : "-32.reg");
}

// The store's folder and every missing level above it.
ErrorOr<void> ensure_folder_of(std::string const& path)
{
    std::string folder = path.substr(0, path.rfind('/'));
    std::string growing;
    size_t at = 0;
    while (at != std::string::npos) {
        size_t next = folder.find('/', at + 1);
        growing = folder.substr(0, next);
        at = next;
        if (growing.empty())
            continue;
        auto info = sys::entry_info(growing);
        if (info.kind == sys::EntryKind::Folder)
            continue;
        auto made = sys::create_folder(growing);
        if (made.is_error() && sys::entry_info(growing).kind != sys::EntryKind::Folder)
            return made;
    }
    return {};
}

// Loads the store into `tree`; a missing store is an empty registry.
ErrorOr<void> load(std::string const& path, Root root, Key& tree)
{
    if (sys::entry_info(path).kind == sys::EntryKind::Missing)
        return {};
    auto bytes = sys::read_file(path);
    if (bytes.is_error())
        return bytes.release_error();
    auto parsed = parse_reg(bytes.value(), root, tree, ParseMode::Store);
    if (parsed.is_error())
        return Error { parsed.error().code, "damaged registry store " + path + ": " + parsed.error().message };
    return {};
}

// The parsed form of the store bytes last seen, per store file. A read still
// reads the file under the lock every time; only when its bytes are the same
// as before is the parse skipped. (File times and inode numbers are too coarse
// to tell two quick rewrites apart; the bytes are not.)
struct Parsed {
    std::string bytes;
    std::shared_ptr<Key const> tree;
};
std::mutex g_cache_mutex;
std::map<std::string, Parsed> g_cache;

std::shared_ptr<Key const> cached(std::string const& path, std::string const& bytes)
{
    std::lock_guard guard(g_cache_mutex);
    auto it = g_cache.find(path);
    return it != g_cache.end() && it->second.bytes == bytes ? it->second.tree : nullptr;
}

void remember(std::string const& path, std::string bytes, std::shared_ptr<Key const> tree)
{
    std::lock_guard guard(g_cache_mutex);
    if (g_cache.size() >= 8 && !g_cache.contains(path))
        g_cache.clear();
    g_cache[path] = Parsed { std::move(bytes), std::move(tree) };
}

ErrorOr<std::shared_ptr<Key const>> load_shared(std::string const& path, Root root)
{
    static auto const empty = std::make_shared<Key const>();
    if (sys::entry_info(path).kind == sys::EntryKind::Missing)
        return empty;
    auto bytes = sys::read_file(path);
    if (bytes.is_error()) {
        if (bytes.error().code == ENOENT)
            return empty;
        return bytes.release_error();
    }
    if (auto tree = cached(path, bytes.value()))
        return tree;
    auto tree = std::make_shared<Key>();
    auto parsed = parse_reg(bytes.value(), root, *tree, ParseMode::Store);
    if (parsed.is_error())
        return Error { parsed.error().code, "damaged registry store " + path + ": " + parsed.error().message };
    remember(path, bytes.release_value(), tree);
    return std::shared_ptr<Key const>(tree);
}

// Runs `read` on the store under a shared lock.
template<typename Function>
auto with_read(std::string const& path, Root root, Function read) -> decltype(read(std::declval<Key const&>()))
{
    // A reader that may not create the lock file still reads safely:
    // writers replace the store by rename, never in place.
    auto lock = sys::entry_info(path).kind == sys::EntryKind::Missing
        ? ErrorOr<sys::FileLock>(Error { ENOENT, "no store" })
        : sys::FileLock::lock(path, sys::FileLock::Mode::Shared);
    auto tree = load_shared(path, root);
    if (tree.is_error())
        return tree.release_error();
    return read(*tree.value());
}

// Temporary files of writers that were killed before their rename. Under the
// exclusive lock no writer of this store is active, so every one is stale.
void remove_stale_temporaries(std::string const& path)
{
    auto slash = path.rfind('/');
    std::string folder = path.substr(0, slash);
    std::string prefix = "." + path.substr(slash + 1) + ".tmp-";
    auto names = sys::list_folder(folder);
    if (names.is_error())
        return;
    for (auto const& name : names.value()) {
        if (name.rfind(prefix, 0) == 0)
            (void)sys::remove_file(folder + "/" + name);
    }
}

// Runs `change` on the store under the exclusive lock and writes the result
// back atomically when it asks for it (returns true).
template<typename Function>
ErrorOr<void> with_write(std::string const& path, Root root, Function change)
{
    TRY(ensure_folder_of(path));
    auto lock = TRY(sys::FileLock::lock(path, sys::FileLock::Mode::Exclusive));
    Key tree;
    TRY(load(path, root, tree));
    bool const changed = TRY(change(tree));
    remove_stale_temporaries(path);
    if (changed)
        TRY(sys::replace_file_atomically(path, write_reg(tree, root, {}), sys::Durability::Sync, 0644));
    (void)lock;
    return {};
}

Error missing_key(std::string const& key) { return Error { ENOENT, "no such key: " + key }; }

// Line breaks and NUL cannot stand in a name of a REGEDIT4 file.
bool valid_name(std::string const& name) { return name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

bool valid_path(std::vector<std::string> const& levels)
{
    for (auto const& level : levels) {
        if (!valid_name(level))
            return false;
    }
    return true;
}

Error invalid_name() { return Error { EINVAL, "a key or value name cannot hold a line break or NUL" }; }

}

ErrorOr<Registry> Registry::open(Root root, View view)
{
    if (root != Root::LocalMachine && root != Root::ClassesRoot)
        return Error { EINVAL, "unknown registry root" };
    return Registry(sys::registry_folder() + store_file_name(root, view), root);
}

Registry Registry::at(std::string store_path, Root root) { return Registry(std::move(store_path), root); }

ErrorOr<bool> Registry::key_exists(std::string const& key) const
{
    auto path = split_key_path(key);
    return with_read(m_path, m_root, [&](Key const& tree) -> ErrorOr<bool> { return tree.find(path) != nullptr; });
}

ErrorOr<void> Registry::create_key(std::string const& key)
{
    auto path = split_key_path(key);
    if (path.empty())
        return {};
    if (!valid_path(path))
        return invalid_name();
    return with_write(m_path, m_root, [&](Key& tree) -> ErrorOr<bool> {
        if (tree.find(path))
            return false;
        tree.make(path);
        return true;
    });
}

ErrorOr<std::optional<Value>> Registry::read_value(std::string const& key, std::string const& name) const
{
    auto path = split_key_path(key);
    return with_read(m_path, m_root, [&](Key const& tree) -> ErrorOr<std::optional<Value>> {
        Key* found = tree.find(path);
        if (!found)
            return std::optional<Value> {};
        NamedValue* value = found->value(name);
        return value ? std::optional<Value>(value->value) : std::optional<Value> {};
    });
}

ErrorOr<void> Registry::set_value(std::string const& key, std::string const& name, Value const& value, CreateKey create)
{
    auto path = split_key_path(key);
    if (path.empty())
        return Error { EINVAL, "values cannot sit directly under a root" };
    if (!valid_path(path) || !valid_name(name))
        return invalid_name();
    return with_write(m_path, m_root, [&](Key& tree) -> ErrorOr<bool> {
        Key* found = tree.find(path);
        if (!found) {
            if (create == CreateKey::No)
                return missing_key(key);
            found = &tree.make(path);
        }
        if (NamedValue* existing = found->value(name)) {
            if (existing->value == value)
                return false;
            existing->value = value;
        } else {
            found->values.push_back({ name, value });
        }
        return true;
    });
}

ErrorOr<bool> Registry::delete_value(std::string const& key, std::string const& name)
{
    auto path = split_key_path(key);
    bool removed = false;
    TRY(with_write(m_path, m_root, [&](Key& tree) -> ErrorOr<bool> {
        Key* found = tree.find(path);
        removed = found && found->remove_value(name);
        return removed;
    }));
    return removed;
}

ErrorOr<bool> Registry::delete_key(std::string const& key)
{
    auto path = split_key_path(key);
    if (path.empty())
        return Error { EINVAL, "a root cannot be deleted" };
    bool removed = false;
    TRY(with_write(m_path, m_root, [&](Key& tree) -> ErrorOr<bool> {
        auto parent_path = path;
        parent_path.pop_back();
        Key* parent = tree.find(parent_path);
        removed = parent && parent->remove_child(path.back());
        return removed;
    }));
    return removed;
}

ErrorOr<std::vector<std::string>> Registry::subkeys(std::string const& key) const
{
    auto path = split_key_path(key);
    return with_read(m_path, m_root, [&](Key const& tree) -> ErrorOr<std::vector<std::string>> {
        Key* found = tree.find(path);
        if (!found)
            return missing_key(key);
        std::vector<std::string> names;
        for (auto const& child : found->children)
            names.push_back(child->name);
        return names;
    });
}

ErrorOr<std::vector<NamedValue>> Registry::values(std::string const& key) const
{
    auto path = split_key_path(key);
    return with_read(m_path, m_root, [&](Key const& tree) -> ErrorOr<std::vector<NamedValue>> {
        Key* found = tree.find(path);
        if (!found)
            return missing_key(key);
        return found->values;
    });
}

ErrorOr<std::string> Registry::export_key(std::string const& key) const
{
    auto path = split_key_path(key);
    return with_read(m_path, m_root, [&](Key const& tree) -> ErrorOr<std::string> {
        Key* found = tree.find(path);
        if (!found)
            return missing_key(key);
        // The section names carry the key's own spelling.
        std::vector<std::string> spelled;
        Key const* at = &tree;
        for (auto const& level : path) {
            at = at->child(level);
            spelled.push_back(at->name);
        }
        return write_reg(*found, m_root, spelled);
    });
}

ErrorOr<void> Registry::import_text(std::string const& reg_text)
{
    // Checked on a scratch tree first, so a bad file changes nothing.
    {
        Key scratch;
        TRY(parse_reg(reg_text, m_root, scratch, ParseMode::Import));
    }
    return with_write(m_path, m_root, [&](Key& tree) -> ErrorOr<bool> {
        std::string const before = write_reg(tree, m_root, {});
        TRY(parse_reg(reg_text, m_root, tree, ParseMode::Import));
        return write_reg(tree, m_root, {}) != before; // a file with nothing for this root leaves it alone
    });
}

}
