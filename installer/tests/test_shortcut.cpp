// The desktop shortcut and the menu entry as desktop files that the
// desktop's own validator accepts, whatever the install folder is called.

#include "installer/modShortCut.h"
#include "platform/sys/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(Shortcut, DesktopFilesAreValidAndQuoteTheirPaths)
{
    std::string root = testsupport::make_current_test_folder();
    // A folder with blanks, quotes and a percent sign.
    std::string install = root + "Σχολείο \"Α\" 100%/";
    std::string link = root + "Morvane Quintral.desktop";
    ASSERT_TRUE(modShortCut::fCreateShellLink(link, install + "Parvik", install, "", install + "Parvik.svg", 0, 5));
    std::string text = platform::sys::read_file(link).value_or("");
    EXPECT_NE(text.find("Name=Morvane Quintral\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec=\"" + root + "Σχολείο \\\\\"Α\\\\\" 100%%/Parvik\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Path=" + install + "\n"), std::string::npos);
    EXPECT_EQ(testsupport::run({ "desktop-file-validate", link }).status, 0) << testsupport::run({ "desktop-file-validate", link }).output;
    EXPECT_FALSE(modShortCut::fCreateShellLink("", install + "Parvik", "", "", "", 0, 5));
    EXPECT_FALSE(modShortCut::fCreateShellLink(link, "", "", "", "", 0, 5));

    setenv("KIT_SYSROOT", root.c_str(), 1);
    ASSERT_TRUE(modShortCut::fCreateMenuEntry(install));
    EXPECT_EQ(testsupport::run({ "desktop-file-validate", modShortCut::MenuEntryPath() }).status, 0)
        << testsupport::run({ "desktop-file-validate", modShortCut::MenuEntryPath() }).output;
    modShortCut::RemoveShortcutAndMenuEntry();
    EXPECT_EQ(platform::sys::entry_info(modShortCut::MenuEntryPath()).kind, platform::sys::EntryKind::Missing);
    unsetenv("KIT_SYSROOT");
}
