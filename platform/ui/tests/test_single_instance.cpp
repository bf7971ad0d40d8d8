#include "platform/ui/SingleInstance.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::ui::SingleInstance;

// Without XDG_RUNTIME_DIR the lock lies in a folder of the user's own in the
// cache folder. A file of the old fixed name in the shared temporary folder,
// made and held first by someone else, no longer keeps the game from starting.
TEST(SingleInstance, WithoutRuntimeFolderALockHeldInTheSharedTempFolderDoesNotMatter)
{
    std::string const folder = testsupport::make_current_test_folder();
    std::string const program = "LockGame" + std::to_string(getpid());
    std::string const planted = "/tmp/" + program + "-" + std::to_string(getuid()) + ".lock";
    int held = open(planted.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", (folder + "cache").c_str(), 1);
    auto first = SingleInstance::acquire(program);
    close(held);
    unlink(planted.c_str());
    ASSERT_FALSE(first.is_error()) << first.error().message;
    EXPECT_TRUE(first.value().is_first());
    EXPECT_EQ(first.value().lock_path(), folder + "cache/morvane/" + program + ".lock");
    struct stat st {};
    ASSERT_EQ(stat((folder + "cache/morvane").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    auto second = SingleInstance::acquire(program);
    ASSERT_FALSE(second.is_error());
    EXPECT_FALSE(second.value().is_first()) << "the private lock still keeps a second copy out";
    unsetenv("XDG_CACHE_HOME");
}

// A lock folder that someone else made first, or that others may write, is
// not used.
TEST(SingleInstance, ALockFolderOthersControlIsRefused)
{
    std::string const folder = testsupport::make_current_test_folder();
    unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    std::filesystem::create_directory(folder + "morvane");
    chmod((folder + "morvane").c_str(), 0777);
    EXPECT_TRUE(SingleInstance::acquire("Game").is_error());
    chmod((folder + "morvane").c_str(), 0700);
    if (getuid() == 0) {
        ASSERT_EQ(chown((folder + "morvane").c_str(), 65534, 65534), 0);
        EXPECT_TRUE(SingleInstance::acquire("Game").is_error());
    }
    std::filesystem::remove(folder + "morvane");
    std::filesystem::create_directory_symlink(folder + "elsewhere", folder + "morvane");
    std::filesystem::create_directory(folder + "elsewhere");
    EXPECT_TRUE(SingleInstance::acquire("Game").is_error()) << "a link is not followed";
    unsetenv("XDG_CACHE_HOME");
}

class SingleInstanceLock : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("ui-lock-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::filesystem::path m_folder;
};

TEST_F(SingleInstanceLock, SecondCopyIsRefusedUntilTheFirstEnds)
{
    {
        auto first = SingleInstance::acquire("Game");
        ASSERT_FALSE(first.is_error());
        EXPECT_TRUE(first.value().is_first());
        EXPECT_EQ(first.value().lock_path(), (m_folder / "Game.lock").string());

        auto second = SingleInstance::acquire("Game");
        ASSERT_FALSE(second.is_error());
        EXPECT_FALSE(second.value().is_first());

        auto other_program = SingleInstance::acquire("OtherGame");
        ASSERT_FALSE(other_program.is_error());
        EXPECT_TRUE(other_program.value().is_first());
    }
    auto again = SingleInstance::acquire("Game");
    ASSERT_FALSE(again.is_error());
    EXPECT_TRUE(again.value().is_first());
}

TEST_F(SingleInstanceLock, AChildProgramDoesNotInheritTheLock)
{
    auto first = SingleInstance::acquire("Game");
    ASSERT_TRUE(first && first.value().is_first());
    // A program started by the game (which keeps running after the game
    // ended) must not keep the game from starting again.
    int exec_done[2];
    ASSERT_EQ(pipe2(exec_done, O_CLOEXEC), 0);
    pid_t child = fork();
    if (child == 0) {
        execlp("sleep", "sleep", "2", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // The pipe reads end-of-file once the child has started its program.
    close(exec_done[1]);
    char byte;
    (void)read(exec_done[0], &byte, 1);
    close(exec_done[0]);
    first = SingleInstance::acquire("Other"); // releases the lock of "Game"
    auto again = SingleInstance::acquire("Game");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_FALSE(again.is_error());
    EXPECT_TRUE(again.value().is_first());
}

}
