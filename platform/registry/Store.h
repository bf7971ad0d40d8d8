#pragma once

// The in-memory form of a store file and its REGEDIT4 reader and writer.
// Used by Registry, by the registry tool and by the fuzz target of the reader.

#include "platform/registry/Registry.h"

#include <memory>
#include <unordered_map>

namespace platform::registry {

// The limits of the platform the kit's registry stands in for. A store or an
// import beyond them is refused, as is a change that would pass them.
inline constexpr size_t kMaxKeyDepth = 512;        // levels below the root
inline constexpr size_t kMaxKeyNameLength = 255;   // characters of one level
inline constexpr size_t kMaxValueNameLength = 16383;
inline constexpr size_t kMaxValueSize = 1 << 20;   // bytes of one value's data (1 MiB)

// One key: its values and subkeys in the order they were made, with indexes
// by (case-folded) name so that look-ups and parsing stay linear in the store.
class Key {
public:
    Key() = default;
    explicit Key(std::string name) : m_name(std::move(name)) { }
    Key(Key const&) = delete;
    Key& operator=(Key const&) = delete;

    std::string const& name() const { return m_name; } // as created (case kept)
    std::vector<NamedValue> const& values() const { return m_values; }
    std::vector<std::unique_ptr<Key>> const& children() const { return m_children; }

    Key* child(std::string const& name) const;      // case-ignoring, nullptr when missing
    Key* find(std::vector<std::string> const& path) const;
    Key& make(std::vector<std::string> const& path); // creates missing levels
    Key& make_child(std::string const& name);        // the child of that name, made when missing
    NamedValue const* value(std::string const& name) const;
    // Replaces the value of that name (keeping its place and spelling) or adds it.
    // False when the value was already exactly that.
    bool set_value(std::string const& name, Value);
    bool remove_child(std::string const& name);
    bool remove_value(std::string const& name);
    void remove_all_values();

private:
    std::string m_name;
    std::vector<NamedValue> m_values;
    std::vector<std::unique_ptr<Key>> m_children;
    std::unordered_map<std::string, size_t> m_value_index; // folded name -> position
    std::unordered_map<std::string, Key*> m_child_index;   // folded name -> child
};

// Splits a key path at "\" (blank levels dropped, each level trimmed).
std::vector<std::string> split_key_path(std::string const& path);

// Checks names and data against the limits above and against code page 1253,
// which is all a store can hold; the error (EINVAL) says what is wrong.
ErrorOr<void> check_key_path(std::vector<std::string> const& levels);
ErrorOr<void> check_value(std::string const& name, Value const&);

// Parses REGEDIT4 text (code page 1253 bytes). With ParseMode::Store every
// section must be under `root`; with ParseMode::Import the "[-KEY]" and
// "name"=- forms are applied as deletions. A value cut off by the end of the
// text (a continued line with no next line, a dword or hex byte missing its
// last digits) is an error, in both modes.
enum class ParseMode { Store, Import };
ErrorOr<void> parse_reg(std::string const& bytes, Root root, Key& tree, ParseMode = ParseMode::Store);

// Writes the key (and what is below it) as REGEDIT4 text; `path` names the key.
std::string write_reg(Key const& key, Root root, std::vector<std::string> const& path, bool with_header = true);

}
