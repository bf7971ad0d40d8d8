#pragma once

// The file-backed registry: one store file per root and view under
// <root>/var/lib/morvane/registry/, in the REGEDIT4 text export format with
// its strings in code page 1253. Key and value names compare without regard to
// (ASCII) case and keep the case they were created with.
//
// Every change takes an exclusive lock on the store, reads it, changes it and
// replaces the file atomically, so concurrent writers from several processes
// lose nothing and readers (shared lock) never see a half-written file. A store
// that does not parse is reported as an error and left exactly as it is.

#include "platform/core/Error.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::registry {

enum class Root : std::uint32_t {
    ClassesRoot = 0x80000000u,
    LocalMachine = 0x80000002u,
};
enum class View { Bits32, Bits64 };

// How long an operation waits for a lock that another program holds before it
// fails (error code ETIMEDOUT). Writes hold the lock for milliseconds.
inline constexpr std::chrono::milliseconds kLockWait { 5000 };

class Key; // the parsed form of a store (Store.h)

enum class ValueType : std::uint32_t {
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY (kept and shown, not written by the kit)
    Dword = 4,        // REG_DWORD
    MultiString = 7,  // REG_MULTI_SZ (kept as raw bytes)
};

struct Value {
    ValueType type = ValueType::String;
    std::string text;       // String, ExpandString: UTF-8
    std::uint32_t dword = 0; // Dword
    std::string raw;        // any other type: its bytes as stored

    static Value string(std::string text) { return { ValueType::String, std::move(text), 0, {} }; }
    static Value expand_string(std::string text) { return { ValueType::ExpandString, std::move(text), 0, {} }; }
    static Value number(std::uint32_t n) { return { ValueType::Dword, {}, n, {} }; }

    // The bytes as the registry hands them out: strings in code page 1253
    // with their closing NUL, a dword as 4 little-endian bytes, others raw.
    std::string bytes() const;
    bool operator==(Value const&) const = default;
};

struct NamedValue {
    std::string name;   // "" is the default value (@)
    Value value;
};

// Key paths: levels separated by "\" ("SOFTWARE\Veltrano\MorvaneJoomla"); one
// leading or trailing "\" and blank levels are ignored. "" is the root itself.
class Registry {
public:
    // Binds to the store of the root and view under the current system root;
    // nothing is read until asked.
    static ErrorOr<Registry> open(Root, View);
    // Binds to a store file given by path (tools, tests).
    static Registry at(std::string store_path, Root);

    std::string const& store_path() const { return m_path; }
    Root root() const { return m_root; }

    ErrorOr<bool> key_exists(std::string const& key) const;
    ErrorOr<void> create_key(std::string const& key);                 // every missing level
    // nullopt when the key or the value is missing.
    ErrorOr<std::optional<Value>> read_value(std::string const& key, std::string const& name) const;
    enum class CreateKey { No, Yes };
    // With CreateKey::No, a missing key is an error with code ENOENT.
    ErrorOr<void> set_value(std::string const& key, std::string const& name, Value const&, CreateKey = CreateKey::No);
    ErrorOr<bool> delete_value(std::string const& key, std::string const& name); // false when it was not there
    ErrorOr<bool> delete_key(std::string const& key);                 // with everything below it
    ErrorOr<void> delete_all_values(std::string const& key);          // error ENOENT when missing
    ErrorOr<std::vector<std::string>> subkeys(std::string const& key) const;  // error ENOENT when missing
    ErrorOr<std::vector<NamedValue>> values(std::string const& key) const;    // error ENOENT when missing

    // The whole store as parsed, from one read under one lock: for tools that
    // walk many keys at once. Later changes do not reach it.
    ErrorOr<std::shared_ptr<Key const>> snapshot() const;

    // REGEDIT4 text (code page 1253 bytes, CR LF) of the key and everything
    // below it; error ENOENT when the key is missing.
    ErrorOr<std::string> export_key(std::string const& key) const;
    // Merges REGEDIT4 text (code page 1253 bytes) into the store. Sections
    // of this store's root only; "[-KEY]" deletes a key and "name"=- a value.
    ErrorOr<void> import_text(std::string const& reg_text);

private:
    Registry(std::string path, Root root) : m_path(std::move(path)), m_root(root) { }
    std::string m_path;
    Root m_root;
};

// The name of a root as it appears in REGEDIT4 section headers.
std::string root_name(Root);
// Parses "HKLM", "HKEY_LOCAL_MACHINE", "HKCR", "HKEY_CLASSES_ROOT" (any case).
std::optional<Root> parse_root(std::string const& name);

}
