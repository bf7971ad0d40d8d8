// The game launcher: action word -> program in the Games folder, started with
// the front end's window id on its command line.

#include "frontend/modGames.h"

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Process.h"

#include <array>

namespace modGames {

namespace {

constexpr std::array<GameWord, 9> kGameWords { {
    { "move", "Mouse" },
    { "click", "Click" },
    { "moveclick", "Tambor" },
    { "doubleclick", "Sorrel" },
    { "dragndrop", "Puzzle" },
    { "rightclick", "Velloc" },
    { "rightclickselect", "Ganzet" },
    { "backspacedelete", "Murrel" },
    { "keyboard", "Letters" },
} };

// Games started by this process. The launcher does not wait for them, but
// asking after them now and then collects the ones that ended, so none is
// left behind as a defunct process.
std::vector<int>& started_games()
{
    static std::vector<int> pids;
    return pids;
}

void collect_ended_games()
{
    auto& pids = started_games();
    std::erase_if(pids, [](int pid) { return !platform::sys::is_running(pid); });
}

}

std::span<GameWord const> GameWords()
{
    return kGameWords;
}

std::string fGameProgram(std::string_view word)
{
    std::string lower = platform::sys::to_lower_ascii(word);
    for (auto const& entry : kGameWords) {
        if (entry.word == lower)
            return std::string(entry.program);
    }
    return {};
}

std::string fGamePath(std::string const& programFolder, std::string_view program)
{
    std::string path = programFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "Games/" + std::string(program);
}

std::vector<std::string> fGameArguments(std::string const& path, std::string const& freeText, uint64_t windowId)
{
    return { path, "/run", freeText + "|" + std::to_string(windowId) };
}

int StartGameProcess(std::string const& path, std::string const& freeText, uint64_t windowId)
{
    collect_ended_games();
    // Shown normally: the game opens its own window; its output stays with
    // the front end's.
    auto pid = platform::sys::spawn(fGameArguments(path, freeText, windowId));
    if (pid.is_error() || pid.value() <= 0)
        return 0;
    started_games().push_back(pid.value());
    return pid.value();
}

bool LaunchGame(std::string const& word, uint64_t windowId, std::string const& programFolder)
{
    std::string program = fGameProgram(word);
    if (program.empty())
        return false;
    std::string path = fGamePath(programFolder, program);
    if (!modGeneral::fFileExists(path))
        return false;
    return StartGameProcess(path, {}, windowId) > 0;
}

bool LaunchGame(std::string const& word, uint64_t windowId)
{
    return LaunchGame(word, windowId, modMain::ProgramFolder);
}

}
