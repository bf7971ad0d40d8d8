// The desktop's "open" verb against a desktop of the test's own: a recorder
// program registered as the default for web addresses and text files.

#include "platform/browser/ShellOpen.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string read_text(std::string const& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(std::string const& path, std::string const& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// One desktop per test program run (the desktop's look-ups are read once),
// in a folder of the running test's own: tests may run side by side.
std::string const& desktop()
{
    static std::string folder = [] {
        std::string f = testsupport::make_test_folder(
            std::string("shell_open_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        write_text(f + "bin/record", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + f + "opened.txt'\n");
        fs::permissions(f + "bin/record", fs::perms::owner_all);
        write_text(f + "data/applications/kit-record.desktop",
            "[Desktop Entry]\nType=Application\nName=Record\nExec=" + f
                + "bin/record %u\nMimeType=x-scheme-handler/http;text/plain;\nNoDisplay=true\n");
        write_text(f + "config/mimeapps.list",
            "[Default Applications]\nx-scheme-handler/http=kit-record.desktop\ntext/plain=kit-record.desktop\n");
        setenv("XDG_DATA_HOME", (f + "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (f + "config").c_str(), 1);
        setenv("XDG_DATA_DIRS", "/usr/share", 1);
        return f;
    }();
    return folder;
}

}

TEST(ShellOpen, OpensAddressesAndFilesWithTheDesktopsProgram)
{
    std::string f = desktop();
    write_text(f + "docs/notes and more.txt", "σημειώσεις\n");
    write_text(f + "docs/www.notes.txt", "σημειώσεις\n");
    ASSERT_EQ(chdir((f + "docs").c_str()), 0);

    struct Case {
        std::string target;
        std::string opened;
    };
    std::vector<Case> cases {
        { "http://alpha.school.example.gr", "http://alpha.school.example.gr" },
        // A web address written without its scheme.
        { "www.sch.gr/index.html", "http://www.sch.gr/index.html" },
        // The desktop hands local files to the program as paths.
        { f + "docs/notes and more.txt", f + "docs/notes and more.txt" },
        { "notes and more.txt", f + "docs/notes and more.txt" },
        // ... but a file of such a name is a file.
        { "www.notes.txt", f + "docs/www.notes.txt" },
    };
    std::string expected;
    for (auto const& c : cases) {
        auto result = platform::shell_open(c.target, platform::ui::ShowCommand::Maximized);
        EXPECT_FALSE(result.is_error()) << c.target << ": " << result.error().message;
        expected += c.opened + "\n";
        EXPECT_TRUE(testsupport::eventually([&] { return read_text(f + "opened.txt") == expected; }))
            << c.target << " gave " << read_text(f + "opened.txt");
    }
}

TEST(ShellOpen, NothingToOpenOrNoProgramIsAnError)
{
    desktop();
    EXPECT_TRUE(platform::shell_open("").is_error());
    EXPECT_TRUE(platform::shell_open("kit-unknown-scheme:thing").is_error());
}
