// The installer's helper packages from the built distribution folder: the
// database driver registered under the system root, the tools package, and
// the front-end package unpacked into the install folder.

#include "common/modGeneral.h"
#include "installer/modInstaller.h"
#include "installer/modPackages.h"
#include "installer/modWebServices.h"
#include "platform/sys/Files.h"
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class HelperPackages : public testing::Test {
protected:
    void SetUp() override
    {
        root = testsupport::make_current_test_folder();
        setenv("KIT_SYSROOT", root.c_str(), 1);
        modInstaller::SourceFolder = std::string(MORVANE_BUILD_DIR) + "/dist/";
        modInstaller::PrivateFolder = root + "var/lib/morvane/installer/";
    }
    void TearDown() override
    {
        modInstaller::PrivateFolder.clear();
        unsetenv("KIT_SYSROOT");
    }
    std::string root;
};

}

TEST_F(HelperPackages, TheDriverPackageRegistersTheDriverUnderItsName)
{
    modWebServices::InstallHelperPackages();
    std::string ini = platform::sys::read_file(root + "etc/odbcinst.ini").value_or("");
    EXPECT_NE(ini.find("[MySQL ODBC 3.51 Driver]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("libmaodbc.so"), std::string::npos);
    // The scratch folders are gone again; they lay in a folder only this account can change.
    auto left = platform::sys::list_folder(modInstaller::PrivateFolder).value_or({ "none" });
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(platform::sys::entry_info(modInstaller::PrivateFolder).mode, 0700u);
    EXPECT_FALSE(modPackages::InstallPackageQuietly(modInstaller::SourceFolder + "data/missing.zip"));
}

TEST_F(HelperPackages, TheFrontEndPackageUnpacksTheFrontEndBaseZipTheThemeAndTheGames)
{
    std::string target = root + "opt/MORVANE_WEB/";
    modWebServices::RunFrontEndPackage(target);
    for (auto file : { "Parvik", "morvane-http", "base.zip", "data.dat", "morvane-sites", "Games/Click", "Games/videos/click.avi" })
        EXPECT_TRUE(modGeneral::fFileExists(target + file)) << file;
    for (auto program : { "Parvik", "morvane-http" })
        EXPECT_NE(platform::sys::entry_info(target + program).mode & 0100, 0u) << program; // still a program
}
