#pragma once

// The names of the windows mapped on a display from the moment the watch
// starts, taken from the X server's map notifications: a window that shows
// only for a moment is seen as surely as one that stays.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <atomic>
#include <thread>

namespace testsupport {

class MapWatch {
public:
    static std::unique_ptr<MapWatch> start(std::string const& display);
    ~MapWatch();

    // Whether a window with exactly this name (_NET_WM_NAME) was mapped.
    bool saw(std::string const& name);

private:
    MapWatch() = default;
    void run();

    void* m_display = nullptr;
    std::atomic<bool> m_stop { false };
    std::mutex m_lock;
    std::set<std::string> m_names;
    std::thread m_thread;
};

}
