#pragma once

// One running copy per program and user: an exclusive lock on a file in a
// folder of the user's own, held while the object lives. Programs hold it for
// their whole life.
//
// The folder is $XDG_RUNTIME_DIR, or without it "morvane" in the user's cache
// folder ($XDG_CACHE_HOME, default ~/.cache), made 0700 and used only when it
// belongs to the user and no one else may write it. Never a fixed name in the
// shared temporary folder: another user could make that first and hold it.

#include "platform/core/Error.h"

#include <string>

namespace platform::ui {

class SingleInstance {
public:
    // Error only when the lock file cannot be made at all (then no copy is
    // kept from starting).
    static ErrorOr<SingleInstance> acquire(std::string const& program);
    SingleInstance(SingleInstance&&) noexcept;
    SingleInstance& operator=(SingleInstance&&) noexcept;
    ~SingleInstance();

    // False when another copy of the program holds the lock.
    bool is_first() const { return m_first; }
    std::string const& lock_path() const { return m_path; }

    // The folder of the locks, made and checked as above; ends in "/".
    static ErrorOr<std::string> lock_folder();

private:
    SingleInstance() = default;
    int m_fd = -1;
    bool m_first = false;
    std::string m_path;
};

}
