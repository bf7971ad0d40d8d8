#include "platform/registry/Registry.h"

#include "platform/registry/Store.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemRoot.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

// Only the store's owner may change what lies in its folder: the folder
// belongs to this user or to root and no one else may write it, and no folder
// above it may be changed by every user (a sticky folder such as /tmp
// excepted, where no one can move another's entries). The real store lives in
// root's /var/lib; a test system root made by an ordinary user belongs to that
// user, and the same rule holds for it.
ErrorOr<void> check_store_folder(std::string const& store)
{
    auto const slash = store.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : store.substr(0, slash);
    uid_t const me = ::geteuid();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return Error::from_errno(errno, "registry folder " + folder);
    if (st.st_uid != me && st.st_uid != 0)
        return Error { EPERM, "the registry folder " + folder + " belongs to another user (uid " + std::to_string(st.st_uid) + ")" };
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        return Error { EPERM, "the registry folder " + folder + " may be written by other users (mode " + mode
                + "); only its owner may write it (chmod go-w " + folder + ")" };
    }
    for (auto at = folder.rfind('/'); at != std::string::npos && at > 0; at = folder.rfind('/', at - 1)) {
        std::string const above = folder.substr(0, at);
        if (::stat(above.c_str(), &st) == 0 && (st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX))
            return Error { EPERM, "the folder " + above + " above the registry may be written by every user" };
    }
    return {};
}

// A store whose lock was not released within the bound: the operations that
// follow in this process (a program's start reads several values) try for a
// short while only, until a lock is had again, so that they fail in seconds
// together, not the whole bound each.
constexpr std::chrono::milliseconds kRetryWait { 200 };
constexpr std::chrono::seconds kRememberHeld { 30 };
std::mutex g_held_mutex;
std::map<std::string, std::chrono::steady_clock::time_point> g_held_since;

ErrorOr<sys::FileLock> lock_store(std::string const& path, sys::FileLock::Mode mode)
{
    auto const now = std::chrono::steady_clock::now();
    std::chrono::milliseconds wait = kLockWait;
    {
        std::lock_guard guard(g_held_mutex);
        if (auto it = g_held_since.find(path); it != g_held_since.end() && now - it->second < kRememberHeld)
            wait = kRetryWait;
    }
    auto lock = sys::FileLock::lock(path, mode, wait);
    std::lock_guard guard(g_held_mutex);
    if (!lock.is_error())
        g_held_since.erase(path);
    else if (lock.error().code == ETIMEDOUT)
        g_held_since.try_emplace(path, now);
    return lock;
}

Error locked(std::string const& path, Error const& why)
{
    if (why.code == ETIMEDOUT)
        return Error { ETIMEDOUT, "the registry store " + path + " is in use by another program (its lock was not released within "
                + std::to_string(kLockWait.count() / 1000) + " s); try again when that program has ended" };
    return Error { why.code, "cannot lock the registry store " + path + ": " + why.message };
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

// The parsed store, read under a shared lock. A reader that may not open
// the lock file (another user's store, such as a pupil reading root's) reads
// without it, which is still safe: writers replace the store by rename, never
// in place.
ErrorOr<std::shared_ptr<Key const>> read_store(std::string const& path, Root root)
{
    if (sys::entry_info(path).kind == sys::EntryKind::Missing)
        return load_shared(path, root);
    TRY(check_store_folder(path));
    auto lock = lock_store(path, sys::FileLock::Mode::Shared);
    if (lock.is_error() && lock.error().code != EACCES)
        return locked(path, lock.error());
    return load_shared(path, root);
}

// Runs `read` on the store under a shared lock.
template<typename Function>
auto with_read(std::string const& path, Root root, Function read) -> decltype(read(std::declval<Key const&>()))
{
    auto tree = read_store(path, root);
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
    TRY(check_store_folder(path));
    auto lock = lock_store(path, sys::FileLock::Mode::Exclusive);
    if (lock.is_error())
        return locked(path, lock.error());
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
    TRY(check_key_path(path));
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
        NamedValue const* value = found->value(name);
        return value ? std::optional<Value>(value->value) : std::optional<Value> {};
    });
}

ErrorOr<void> Registry::set_value(std::string const& key, std::string const& name, Value const& value, CreateKey create)
{
    auto path = split_key_path(key);
    if (path.empty())
        return Error { EINVAL, "values cannot sit directly under a root" };
    TRY(check_key_path(path));
    TRY(check_value(name, value));
    return with_write(m_path, m_root, [&](Key& tree) -> ErrorOr<bool> {
        Key* found = tree.find(path);
        if (!found) {
            if (create == CreateKey::No)
                return missing_key(key);
            found = &tree.make(path);
        }
        return found->set_value(name, value);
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

ErrorOr<void> Registry::delete_all_values(std::string const& key)
{
    auto path = split_key_path(key);
    return with_write(m_path, m_root, [&](Key& tree) -> ErrorOr<bool> {
        Key* found = tree.find(path);
        if (!found)
            return missing_key(key);
        bool const had = !found->values().empty();
        found->remove_all_values();
        return had;
    });
}

ErrorOr<std::shared_ptr<Key const>> Registry::snapshot() const { return read_store(m_path, m_root); }

ErrorOr<std::vector<std::string>> Registry::subkeys(std::string const& key) const
{
    auto path = split_key_path(key);
    return with_read(m_path, m_root, [&](Key const& tree) -> ErrorOr<std::vector<std::string>> {
        Key* found = tree.find(path);
        if (!found)
            return missing_key(key);
        std::vector<std::string> names;
        for (auto const& child : found->children())
            names.push_back(child->name());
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
        return found->values();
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
            spelled.push_back(at->name());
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
