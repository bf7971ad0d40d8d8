#include "platform/ui/SingleInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::ui::SingleInstance;

TEST(SingleInstance, LockPathPerUserAndProgram)
{
    EXPECT_EQ(SingleInstance::lock_path_for("Click", 1000, "/run/user/1000"), "/run/user/1000/Click.lock");
    EXPECT_EQ(SingleInstance::lock_path_for("Click", 1000, "/run/user/1000/"), "/run/user/1000/Click.lock");
    EXPECT_EQ(SingleInstance::lock_path_for("Click", 1000, ""), "/tmp/Click-1000.lock");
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
