#include "tests/support/TestFolder.h"

#include <filesystem>

#include "platform/sys/Files.h"
#include "platform/sys/Process.h"

#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::TestFolder;

using namespace platform::sys;
using namespace std::chrono_literals;

TEST(Process, ExitCodeAndNoShell)
{
    TestFolder dir;
    // The argument reaches the program as it is: no shell expands it.
    SpawnOptions in_dir;
    in_dir.working_directory = dir.path();
    auto pid = spawn({ "sh", "-c", "test \"$1\" = '$(touch x); *' && exit 7", "sh", "$(touch x); *" }, in_dir);
    ASSERT_FALSE(pid.is_error());
    auto code = wait_for(pid.value(), 10s);
    ASSERT_FALSE(code.is_error());
    EXPECT_EQ(code.value(), 7);
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(Process, MissingProgramIsAnError)
{
    EXPECT_TRUE(spawn({ "/nonexistent/program" }).is_error());
    EXPECT_TRUE(spawn({ "morvane-no-such-program-anywhere" }).is_error());
    EXPECT_TRUE(spawn({}).is_error());
}

TEST(Process, OutputInputAndEnvironment)
{
    TestFolder dir;
    ASSERT_FALSE(write_file(dir / "in", "from stdin\n").is_error());
    SpawnOptions options;
    options.output = SpawnOptions::Output::File;
    options.output_file = dir / "log";
    options.input_file = dir / "in";
    options.environment = std::map<std::string, std::string> { { "ONLY", "this" }, { "PATH", "/usr/bin:/bin" } };
    auto pid = spawn({ "sh", "-c", "cat; echo \"$ONLY ${HOME:-nohome}\"; echo err >&2" }, options);
    ASSERT_FALSE(pid.is_error());
    ASSERT_EQ(wait_for(pid.value(), 10s).value(), 0);
    EXPECT_EQ(read_file(dir / "log").value(), "from stdin\nthis nohome\nerr\n");

    SpawnOptions hidden;
    hidden.output = SpawnOptions::Output::Null;
    hidden.extra_environment = { { "MORVANE_EXTRA", "1" } };
    hidden.working_directory = dir.path();
    pid = spawn({ "sh", "-c", "read line || echo eof > seen; test \"$MORVANE_EXTRA\" = 1 && test -n \"$PATH\"" }, hidden);
    ASSERT_FALSE(pid.is_error());
    EXPECT_EQ(wait_for(pid.value(), 10s).value(), 0);
    EXPECT_EQ(read_file(dir / "seen").value(), "eof\n") << "a hidden child reads /dev/null";
}

TEST(Process, TimeOutRunningAndReaping)
{
    auto pid = spawn({ "sleep", "30" });
    ASSERT_FALSE(pid.is_error());
    EXPECT_TRUE(is_running(pid.value()));
    auto code = wait_for(pid.value(), 50ms);
    ASSERT_FALSE(code.is_error());
    EXPECT_FALSE(code.value().has_value()) << "still running after the time-out";
    ASSERT_FALSE(kill(pid.value(), Force::Yes).is_error());
    // is_running reaps the ended child; the exit code stays for wait_for.
    for (int i = 0; i < 500 && is_running(pid.value()); ++i)
        usleep(10000);
    EXPECT_FALSE(is_running(pid.value()));
    EXPECT_EQ(wait_for(pid.value(), 1s).value(), 128 + 9);
    EXPECT_TRUE(wait_for(pid.value(), 1s).is_error()) << "collected once";
}

TEST(Process, RunningOfOtherProcesses)
{
    EXPECT_TRUE(is_running(current_process_id()));
    EXPECT_TRUE(is_running(1));
    EXPECT_FALSE(is_running(0));
    EXPECT_FALSE(is_running(-5));
    EXPECT_FALSE(is_running(0x3FFFFFFF));
}

TEST(Process, RunAndCapture)
{
    auto out = run_and_capture({ "sh", "-c", "printf 'a b'; exit 3" }, 10s);
    ASSERT_FALSE(out.is_error());
    EXPECT_EQ(out.value().exit_code, 3);
    EXPECT_EQ(out.value().output, "a b");
    auto slow = run_and_capture({ "sleep", "30" }, 100ms);
    ASSERT_FALSE(slow.is_error());
    EXPECT_EQ(slow.value().exit_code, -1);
}

// A window program reads its child's output between events: never waiting,
// data kept across partial reads, and the end told apart from silence.
TEST(Process, OutputPipeIsReadWithoutWaiting)
{
    auto child = spawn_with_output_pipe({ "sh", "-c", "printf 'go 1'; printf '2\\n'; exec sleep 30" });
    ASSERT_FALSE(child.is_error());
    auto& output = child.value().output;
    std::string received;
    auto state = ChildOutput::State::Quiet;
    for (int i = 0; i < 1000 && received.find('\n') == std::string::npos; ++i) {
        state = output.read_now(received);
        ASSERT_NE(state, ChildOutput::State::Closed) << "ended before it finished writing";
        if (received.find('\n') == std::string::npos)
            usleep(5000);
    }
    EXPECT_EQ(received, "go 12\n");
    EXPECT_EQ(output.read_now(received), ChildOutput::State::Quiet) << "the child still runs and says nothing";
    ASSERT_FALSE(kill(child.value().pid, Force::Yes).is_error());
    ASSERT_TRUE(wait_for(child.value().pid, 10s).value().has_value());
    EXPECT_EQ(output.read_now(received), ChildOutput::State::Closed);
    EXPECT_EQ(output.read_now(received), ChildOutput::State::Closed);
    EXPECT_EQ(received, "go 12\n");
    EXPECT_TRUE(spawn_with_output_pipe({ "/nonexistent/program" }).is_error());
}

struct SplitCase {
    char const* name;
    std::string line;
    std::vector<std::string> args;
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> { };

TEST_P(SplitCommandLine, Splits)
{
    EXPECT_EQ(split_command_line(GetParam().line), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLine,
    testing::Values(
        SplitCase { "blanks", "  net   start\tdnscache ", { "net", "start", "dnscache" } },
        SplitCase { "quoted_path", "msiexec /i \"/opt/my kit/data/odbc.msi\" /q", { "msiexec", "/i", "/opt/my kit/data/odbc.msi", "/q" } },
        SplitCase { "quotes_inside_word", "-d\"/a b\"/c", { "-d/a b/c" } },
        SplitCase { "empty_quoted", "a \"\" b", { "a", "", "b" } },
        SplitCase { "doubled_quote", "\"say \"\"hi\"\"\"", { "say \"hi\"" } },
        SplitCase { "backslashes_plain", "C:\\x\\ \"y\\\"", { "C:\\x\\", "y\\" } },
        SplitCase { "unclosed", "a \"b c", { "a", "b c" } },
        SplitCase { "nothing", "   ", {} }),
    [](auto const& info) { return std::string(info.param.name); });
