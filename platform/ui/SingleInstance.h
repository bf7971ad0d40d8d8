#pragma once

// One running copy per program and user: an exclusive lock on a file in
// $XDG_RUNTIME_DIR (or /tmp/<program>-<uid>.lock), held while the object lives.
// Programs hold it for their whole life.

#include "platform/core/Error.h"

#include <string>

namespace platform::ui {

class SingleInstance {
public:
    // Error only when the lock file cannot be made at all.
    static ErrorOr<SingleInstance> acquire(std::string const& program);
    SingleInstance(SingleInstance&&) noexcept;
    SingleInstance& operator=(SingleInstance&&) noexcept;
    ~SingleInstance();

    // False when another copy of the program holds the lock.
    bool is_first() const { return m_first; }
    std::string const& lock_path() const { return m_path; }

    // Where the lock of `program` lives for user `uid` ("" runtime folder: unset).
    static std::string lock_path_for(std::string const& program, unsigned uid, std::string const& runtime_dir);

private:
    SingleInstance() = default;
    int m_fd = -1;
    bool m_first = false;
    std::string m_path;
};

}
