#pragma once

// The in-memory form of a store file and its REGEDIT4 reader and writer.
// Used by Registry and by the fuzz target of the reader.

#include "platform/registry/Registry.h"

#include <map>
#include <memory>

namespace platform::registry {

struct Key {
    std::string name;                         // as created (case kept)
    std::vector<NamedValue> values;           // in the order they were set
    std::vector<std::unique_ptr<Key>> children; // in the order they were created

    Key* child(std::string const& name) const;      // case-ignoring, nullptr when missing
    Key* find(std::vector<std::string> const& path) const;
    Key& make(std::vector<std::string> const& path); // creates missing levels
    NamedValue* value(std::string const& name);
    bool remove_child(std::string const& name);
    bool remove_value(std::string const& name);
};

// Splits a key path at "\" (blank levels dropped, each level trimmed).
std::vector<std::string> split_key_path(std::string const& path);

// Parses REGEDIT4 text (code page 1253 bytes). With Sections::Store every
// section must be under `root`; with Sections::Import the "[-KEY]" and
// "name"=- forms are applied as deletions.
enum class ParseMode { Store, Import };
ErrorOr<void> parse_reg(std::string const& bytes, Root root, Key& tree, ParseMode = ParseMode::Store);

// Writes the key (and what is below it) as REGEDIT4 text; `path` names the key.
std::string write_reg(Key const& key, Root root, std::vector<std::string> const& path, bool with_header = true);

}
