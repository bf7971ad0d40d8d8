#include "tests/support/TestFolder.h"

#include <filesystem>

#include "platform/sys/SystemRoot.h"

#include <fstream>
#include <gtest/gtest.h>

using testsupport::TestFolder;
using testsupport::ScopedEnv;

using namespace platform::sys;

TEST(SystemRoot, EveryLocationLiesUnderTheRoot)
{
    ScopedEnv root("KIT_SYSROOT", "/tmp/kit-root//");
    EXPECT_EQ(system_root(), "/tmp/kit-root");
    EXPECT_EQ(system_folder(), "/tmp/kit-root/etc");
    EXPECT_EQ(system_folder_32(), "/tmp/kit-root/usr/local/lib");
    EXPECT_EQ(program_files_folder(), "/tmp/kit-root/opt/");
    EXPECT_EQ(hosts_file(), "/tmp/kit-root/etc/hosts");
    EXPECT_EQ(registry_folder(), "/tmp/kit-root/var/lib/morvane/registry/");
}

TEST(SystemRoot, DefaultRootIsTheMachinesRoot)
{
    ScopedEnv root("KIT_SYSROOT", "");
    EXPECT_EQ(system_folder(), "/etc");
    EXPECT_EQ(hosts_file(), "/etc/hosts");
    ScopedEnv slash("KIT_SYSROOT", "/");
    EXPECT_EQ(program_files_folder(), "/opt/");
}

TEST(SystemRoot, AppDataFollowsXdgDataHome)
{
    ScopedEnv home("HOME", "/home/pupil");
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/share/");
        EXPECT_EQ(app_data_folder(), "/data/share");
    }
    ScopedEnv relative("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(app_data_folder(), "/home/pupil/.local/share");
}

TEST(SystemRoot, DesktopFromUserDirsFile)
{
    TestFolder home;
    ScopedEnv h("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", "");
    EXPECT_EQ(desktop_folder(), home.path() + "/Desktop") << "no user-dirs.dirs";

    std::filesystem::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << "# written by the desktop\n"
                                                   << "XDG_DOCUMENTS_DIR=\"$HOME/Έγγραφα\"\n"
                                                   << "XDG_DESKTOP_DIR=\"$HOME/Επιφάνεια \\\"εργασίας\\\"\"\n";
    EXPECT_EQ(desktop_folder(), home.path() + "/Επιφάνεια \"εργασίας\"");

    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"/srv/desk/\"\nXDG_DESKTOP_DIR=`rm -rf x`\n";
    EXPECT_EQ(desktop_folder(), "/srv/desk") << "an unquoted line is not valid and runs nothing";
}

TEST(SystemRoot, EnvironmentNamesFallBackToCaseIgnoringMatch)
{
    ScopedEnv var("MorvaneProgramFiles", "/opt");
    EXPECT_EQ(find_environment_variable("MorvaneProgramFiles"), "/opt");
    EXPECT_EQ(find_environment_variable("MORVANEPROGRAMFILES"), "/opt");
    EXPECT_EQ(find_environment_variable("MorvaneNoSuchVariable"), std::nullopt);
    ScopedEnv empty("MorvaneEmpty", "");
    EXPECT_EQ(find_environment_variable("MorvaneEmpty"), "");
}
