#include "platform/media/SoundDevices.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace platform::media {

int sound_outputs_from(std::string const& pcm_list, bool sound_server)
{
    // One line a device: "00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1".
    int count = 0;
    std::istringstream lines(pcm_list);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(": playback ") != std::string::npos)
            ++count;
    if (count == 0 && sound_server)
        return 1;
    return count;
}

static bool sound_server_runs()
{
    if (char const* server = std::getenv("PULSE_SERVER"); server && *server)
        return true;
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    std::error_code error;
    std::filesystem::path folder(runtime);
    return std::filesystem::is_socket(folder / "pulse" / "native", error)
        || std::filesystem::is_socket(folder / "pipewire-0", error);
}

int sound_output_devices()
{
    std::ifstream pcm("/proc/asound/pcm");
    std::string text((std::istreambuf_iterator<char>(pcm)), {});
    return sound_outputs_from(text, sound_server_runs());
}

}
