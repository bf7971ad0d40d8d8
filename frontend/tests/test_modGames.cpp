// The game launcher: the action words, the command line, and real starts of a
// recording program from a Games folder.

#include "frontend/modGames.h"
#include "tests/support/TestFolder.h"

#include <filesystem>

#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using testsupport::TestFolder;

TEST(GameWords, TheNineWordsAndTheirPrograms)
{
    struct Case {
        char const* word;
        char const* program;
    };
    for (auto const& c : std::vector<Case> {
             { "move", "Mouse" }, { "Move", "Mouse" }, { "MOVE", "Mouse" }, { "click", "Click" },
             { "moveclick", "Tambor" }, { "doubleclick", "Sorrel" }, { "dragndrop", "Puzzle" },
             { "rightclick", "Velloc" }, { "rightclickselect", "Ganzet" }, { "backspacedelete", "Murrel" },
             { "keyboard", "Letters" }, { "drag-n-drop", "" }, { "", "" }, { " click", "" } })
        EXPECT_EQ(modGames::fGameProgram(c.word), c.program) << "word '" << c.word << "'";
    EXPECT_EQ(modGames::GameWords().size(), 9u);
}

TEST(GameCommandLine, PathRunAndWindowId)
{
    std::string path = modGames::fGamePath("/opt/Program Files/X/data", "Click");
    EXPECT_EQ(path, "/opt/Program Files/X/data/Games/Click");
    EXPECT_EQ(modGames::fGamePath("/opt/x/", "Click"), "/opt/x/Games/Click");
    auto argv = modGames::fGameArguments(path, "", 123456789);
    EXPECT_EQ(argv, (std::vector<std::string> { path, "/run", "|123456789" }));
    // The game reads its arguments joined by blanks.
    EXPECT_EQ(argv[1] + " " + argv[2], "/run |123456789");
    EXPECT_EQ(modGames::fGameArguments(path, "free text", 7)[2], "free text|7");
}

namespace {

// A Games folder (under relative, in the test folder) whose programs write
// their arguments to <program>.args.
void install_recorders(TestFolder const& folder, std::string const& relative, std::vector<std::string> const& programs)
{
    for (auto const& program : programs) {
        std::string file = relative + "/Games/" + program;
        folder.write(file, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n");
        chmod((folder / file).c_str(), 0755);
    }
}

bool wait_for_file(std::string const& path)
{
    for (int i = 0; i < 250; ++i) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}

TEST(LaunchGame, StartsTheProgramWithTheRunCommandLine)
{
    TestFolder folder;
    std::string programFolder = folder / "Program Files";
    std::vector<std::string> eight { "Mouse", "Click", "Tambor", "Sorrel", "Puzzle", "Velloc", "Ganzet", "Murrel" };
    install_recorders(folder, "Program Files", eight);

    ASSERT_TRUE(modGames::LaunchGame("CLICK", 4242, programFolder));
    ASSERT_TRUE(wait_for_file(programFolder + "/Games/Click.args"));
    EXPECT_EQ(folder.read("Program Files/Games/Click.args"), programFolder + "/Games/Click\n/run\n|4242\n");

    // Letters is missing: "keyboard" starts nothing, the other eight start.
    EXPECT_FALSE(modGames::LaunchGame("keyboard", 1, programFolder));
    for (auto word : { "move", "moveclick", "doubleclick", "dragndrop", "rightclick", "rightclickselect",
             "backspacedelete" })
        EXPECT_TRUE(modGames::LaunchGame(word, 1, programFolder)) << word;
    EXPECT_FALSE(modGames::LaunchGame("drag-n-drop", 1, programFolder));
    for (auto const& program : eight)
        EXPECT_TRUE(wait_for_file(programFolder + "/Games/" + program + ".args")) << program;
}

TEST(LaunchGame, ProgramThatCannotStartIsAFailure)
{
    TestFolder folder;
    folder.write("Games/Click", "not a program");
    chmod((folder / "Games/Click").c_str(), 0644);
    EXPECT_FALSE(modGames::LaunchGame("click", 1, folder.path()));
    EXPECT_EQ(modGames::StartGameProcess(folder / "Games/None", "", 1), 0);
}
