#include "tests/support/TestFolder.h"

#include <filesystem>

#include "common/modGeneral.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"

#include <chrono>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::TestFolder;
using testsupport::ScopedEnv;

using namespace modGeneral;
namespace fs = std::filesystem;
namespace sys = platform::sys;
using namespace std::chrono_literals;

TEST(modGeneralProcess, RunHiddenAndWaitWaitsAndSplitsQuotes)
{
    TestFolder dir;
    fRunHiddenAndWait({ "sh", "-c", "sleep 0.2; echo visible; printf '%s' \"$1\" > \"$2\"", "sh", "a b; $(x)", dir / "out" });
    EXPECT_EQ(sys::read_file(dir / "out").value_or(""), "a b; $(x)") << "finished before the call returned";

    fs::create_directory(dir / "with space");
    // Quotes group, and "" inside quotes is one literal quote.
    fRunHiddenAndWait("sh -c \"touch \"\"$0\"\"\" \"" + dir.path() + "/with space/made\"");
    EXPECT_TRUE(fFileExists(dir / "with space/made"));

    auto started = std::chrono::steady_clock::now();
    fRunHiddenAndWait({ "/nonexistent/program" });
    fRunHiddenAndWait(std::string());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "a command that cannot start returns at once";
}

TEST(modGeneralProcess, ShellAndPollAndRunning)
{
    TestFolder dir;
    auto started = std::chrono::steady_clock::now();
    ShellAndPoll({ "/nonexistent/program" }, vbHide);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "nothing started, nothing to wait for";

    ShellAndPoll({ "sh", "-c", "sleep 0.3; touch \"$0\"", dir / "done" }, vbHide);
    EXPECT_TRUE(fFileExists(dir / "done"));
    ShellAndPoll("sh -c \"exit 3\"", vbNormalFocus);

    // A program that hangs is abandoned after the limit and ended.
    EXPECT_TRUE(fShellAndPoll({ "true" }, vbHide, 10s));
    EXPECT_FALSE(fShellAndPoll({ "/nonexistent/program" }, vbHide, 10s));
    started = std::chrono::steady_clock::now();
    EXPECT_FALSE(fShellAndPoll({ "sh", "-c", "sleep 30; touch \"$0\"", dir / "late" }, vbHide, 300ms));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_FALSE(fFileExists(dir / "late"));

    long pid = fShell({ "sleep", "5" }, vbHide);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(fIsProcessRunning(pid));
    ASSERT_FALSE(sys::kill(static_cast<int>(pid), sys::Force::Yes).is_error());
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = !fIsProcessRunning(pid);
        usleep(10000);
    }
    EXPECT_TRUE(gone) << "an ended child is reaped and no longer running";
    EXPECT_TRUE(fIsProcessRunning(::getpid()));
    EXPECT_FALSE(fIsProcessRunning(0));
    EXPECT_EQ(fShell({ "/nonexistent/program" }, vbHide), 0);
}

TEST(modGeneralProcess, ShellFeedsStandardInput)
{
    TestFolder dir;
    ASSERT_FALSE(sys::write_file(dir / "script.sql", "SELECT 1;\n").is_error());
    long pid = fShell({ "sh", "-c", "cat > \"$0\"", dir / "seen" }, vbHide, dir / "script.sql");
    ASSERT_GT(pid, 0);
    while (fIsProcessRunning(pid))
        usleep(5000);
    EXPECT_EQ(sys::read_file(dir / "seen").value_or(""), "SELECT 1;\n");
}

TEST(modGeneralProcess, CanWriteSystemFolderLeavesNothingBehind)
{
    TestFolder root;
    ScopedEnv sysroot("KIT_SYSROOT", root.path());
    EXPECT_FALSE(fCanWriteSystemFolder()) << "no system folder";
    EXPECT_FALSE(fFileExists(root / "etc/veltrano.exe"));
    fs::create_directory(root / "etc");
    EXPECT_TRUE(fCanWriteSystemFolder());
    EXPECT_TRUE(fs::is_empty(root / "etc"));
    fs::create_directory(root / "etc/veltrano.exe"); // a folder in the way: the probe cannot write
    EXPECT_FALSE(fCanWriteSystemFolder());
    EXPECT_TRUE(fFolderExists(root / "etc/veltrano.exe")) << "what was there is not the probe's to remove";
}

// A link planted at the probe's name (as root the probe would write through
// it) is removed as itself; what it points to stays as it was.
TEST(modGeneralProcess, CanWriteSystemFolderNeverWritesThroughAPlantedLink)
{
    TestFolder root;
    ScopedEnv sysroot("KIT_SYSROOT", root.path());
    fs::create_directory(root / "etc");
    ASSERT_FALSE(sys::write_file(root / "shadow", "precious\n", 0640).is_error());
    fs::create_symlink(root / "shadow", root / "etc/veltrano.exe");
    EXPECT_TRUE(fCanWriteSystemFolder());
    EXPECT_EQ(sys::read_file(root / "shadow").value_or(""), "precious\n");
    EXPECT_EQ(sys::entry_info(root / "shadow").mode, 0640u);
    EXPECT_TRUE(fs::is_empty(root / "etc"));
    fs::create_symlink(root / "missing", root / "etc/veltrano.exe"); // a dangling link is not followed either
    EXPECT_TRUE(fCanWriteSystemFolder());
    EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST(modGeneralProcess, SystemFolders)
{
    TestFolder root;
    ScopedEnv sysroot("KIT_SYSROOT", root.path());
    ScopedEnv data("XDG_DATA_HOME", "/home/pupil/.data");
    EXPECT_EQ(fGetSystemDirectory(), root / "etc");
    EXPECT_EQ(fGetSystemDirectory32(), root / "usr/local/lib");
    RunningOnWow64 = true;
    EXPECT_EQ(fGetSystemDirectory32(), root / "usr/local/lib");
    RunningOnWow64 = false;
    EXPECT_FALSE(fIsWow64());
    EXPECT_EQ(fGetProgramFilesFolder(), root / "opt/");
    EXPECT_EQ(fGetAppDataFolder(), "/home/pupil/.data/");
    EXPECT_EQ(fGetSpecialFolder(CSIDL_APPDATA), "/home/pupil/.data");
    EXPECT_EQ(fGetSpecialFolder(12345), "");
    std::string path = "unchanged";
    EXPECT_FALSE(fGetSystemFolderPath(0, 12345, path));
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(fGetSystemFolderPath(0, CSIDL_PROGRAM_FILES, path));
    EXPECT_EQ(path, root / "opt");
}

// A library built for the test: DllRegisterServer answers 0 (S_OK), the other
// entry an error; a second library has no entry points at all.
TEST(modGeneralProcess, RegisterDllAndFileVersion)
{
    TestFolder dir;
    ASSERT_FALSE(sys::write_file(dir / "engine.c",
                     "long DllRegisterServer(void) { return 0; }\n"
                     "long DllUnregisterServer(void) { return 0x80004005L; }\n")
                     .is_error());
    ASSERT_FALSE(sys::write_file(dir / "plain.c", "int nothing(void) { return 1; }\n").is_error());
    for (auto name : { "engine", "plain" }) {
        auto built = sys::run_and_capture({ "cc", "-shared", "-fPIC", "-o", dir / (std::string("lib") + name + ".so.6.0"), dir / (std::string(name) + ".c") }, 60s);
        ASSERT_TRUE(!built.is_error() && built.value().exit_code == 0) << "cc failed";
    }
    EXPECT_TRUE(fRegisterDll(dir / "libengine.so.6.0", true));
    EXPECT_FALSE(fRegisterDll(dir / "libengine.so.6.0", false));
    EXPECT_FALSE(fRegisterDll(dir / "libplain.so.6.0", true)) << "no entry point";
    EXPECT_FALSE(fRegisterDll(dir / "missing.so", true));

    std::string path = "\"" + dir / "libengine.so.6.0" + "\"";
    EXPECT_EQ(fGetFileVersion(path), "6.0");
    EXPECT_EQ(path, dir / "libengine.so.6.0") << "the quotes are removed from the caller's path too";
    std::string none = dir / "engine.c";
    EXPECT_EQ(fGetFileVersion(none), "");
}
