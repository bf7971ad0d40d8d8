#pragma once

// The game launcher: the page's "run" word names one of the nine games in the
// Games folder beside the front end; the game starts with the command line
// "/run <free text>|<window id>" and brings the front end back when it ends.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace modGames {

struct GameWord {
    std::string_view word;    // lower case
    std::string_view program; // file name in Games/
};

// The nine action words and their programs.
std::span<GameWord const> GameWords();

// The program for an action word (case ignored), "" when it is not a game.
std::string fGameProgram(std::string_view word);

// programFolder (with or without a trailing "/") + "Games/" + program.
std::string fGamePath(std::string const& programFolder, std::string_view program);

// The argument vector of a game start: the program path, "/run" and
// freeText + "|" + the window id in decimal. Joined with blanks after the
// path it reads "/run <free text>|<id>", the text the game parses.
std::vector<std::string> fGameArguments(std::string const& path, std::string const& freeText, uint64_t windowId);

// Starts the program (not waited for) and returns its process id, 0 when
// nothing started.
int StartGameProcess(std::string const& path, std::string const& freeText, uint64_t windowId);

// Looks the word up, checks the program file exists in programFolder's Games
// folder and starts it with the window id. True when a process started.
bool LaunchGame(std::string const& word, uint64_t windowId, std::string const& programFolder);
// The same with modMain::ProgramFolder.
bool LaunchGame(std::string const& word, uint64_t windowId);

}
