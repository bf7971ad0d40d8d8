#include "tests/support/TestFolder.h"

#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TestFolder;
using testsupport::ScopedEnv;

namespace reg = platform::registry;
namespace sys = platform::sys;
using namespace std::chrono_literals;

namespace {

struct MorvaneReg : testing::Test {
    TestFolder root;

    sys::SpawnOptions options(std::string const& input = {})
    {
        sys::SpawnOptions o;
        o.extra_environment = { { "KIT_SYSROOT", root.path() } };
        o.input_file = input;
        return o;
    }
    // Exit code and standard output of one run.
    sys::RunOutput run(std::vector<std::string> args, std::string const& input = {})
    {
        args.insert(args.begin(), MORVANE_REG);
        auto result = sys::run_and_capture(args, 20s, options(input));
        EXPECT_FALSE(result.is_error());
        return result.value_or({});
    }
    // Exit code and standard error (what the IT person reads) of one run.
    sys::RunOutput run_for_errors(std::vector<std::string> args)
    {
        args.insert(args.begin(), { "sh", "-c", "\"$0\" \"$@\" 2>&1 >/dev/null", MORVANE_REG });
        auto result = sys::run_and_capture(args, 20s, options());
        EXPECT_FALSE(result.is_error());
        return result.value_or({});
    }
    reg::Registry hklm(reg::View view = reg::View::Bits32)
    {
        ScopedEnv sysroot("KIT_SYSROOT", root.path());
        return reg::Registry::open(reg::Root::LocalMachine, view).release_value();
    }
};

std::string const kKey = "HKLM\\SOFTWARE\\Veltrano\\MorvaneJoomla";

}

TEST_F(MorvaneReg, AddQueryDelete)
{
    EXPECT_EQ(run({ "add", kKey, "/v", "Domain", "/d", "σχολείο.gr" }).exit_code, 0);
    EXPECT_EQ(run({ "add", "hkey_local_machine\\SOFTWARE\\Veltrano\\MorvaneJoomla", "/v", "IP", "/t", "REG_DWORD", "/d", "0x0A" }).exit_code, 0);
    EXPECT_EQ(run({ "add", kKey, "/ve", "/t", "REG_EXPAND_SZ", "/d", "%HOME%/web" }).exit_code, 0);
    EXPECT_EQ(run({ "add", kKey + "\\Sub" }).exit_code, 0);

    auto r = hklm();
    EXPECT_EQ(r.read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain").value()->text, "σχολείο.gr");
    EXPECT_EQ(r.read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "IP").value()->dword, 10u);
    EXPECT_EQ(r.read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "").value()->type, reg::ValueType::ExpandString);

    auto shown = run({ "query", kKey });
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.output, "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla\n"
                            "    Domain    REG_SZ    σχολείο.gr\n"
                            "    IP    REG_DWORD    0xa\n"
                            "    (Default)    REG_EXPAND_SZ    %HOME%/web\n"
                            "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla\\Sub\n");
    EXPECT_EQ(run({ "query", "hklm\\software\\veltrano\\morvanejoomla", "/v", "ip" }).output,
        "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla\n    IP    REG_DWORD    0xa\n")
        << "names shown as stored";

    // Without /f an existing value is overwritten or a key deleted only on "yes".
    ASSERT_FALSE(sys::write_file(root / "no", "no\n").is_error());
    ASSERT_FALSE(sys::write_file(root / "yes", "yes\n").is_error());
    EXPECT_EQ(run({ "add", kKey, "/v", "Domain", "/d", "other" }, root / "no").exit_code, 1);
    EXPECT_EQ(r.read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain").value()->text, "σχολείο.gr");
    EXPECT_EQ(run({ "add", kKey, "/v", "Domain", "/d", "other" }, root / "yes").exit_code, 0);
    EXPECT_EQ(r.read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain").value()->text, "other");
    EXPECT_EQ(run({ "delete", kKey }).exit_code, 1) << "no answer is no";
    EXPECT_TRUE(r.key_exists("SOFTWARE\\Veltrano\\MorvaneJoomla").value());

    EXPECT_EQ(run({ "delete", kKey, "/v", "IP", "/f" }).exit_code, 0);
    EXPECT_EQ(run({ "delete", kKey, "/v", "IP", "/f" }).exit_code, 1);
    EXPECT_EQ(run({ "query", kKey, "/v", "IP" }).exit_code, 1);
    EXPECT_EQ(run({ "delete", kKey, "/va", "/f" }).exit_code, 0);
    EXPECT_TRUE(r.values("SOFTWARE\\Veltrano\\MorvaneJoomla").value().empty());
    EXPECT_EQ(run({ "delete", "HKLM\\SOFTWARE\\Veltrano", "/f" }).exit_code, 0);
    EXPECT_FALSE(r.key_exists("SOFTWARE\\Veltrano").value());
    EXPECT_EQ(run({ "query", kKey }).exit_code, 1);
}

TEST_F(MorvaneReg, ViewsExportAndImport)
{
    EXPECT_EQ(run({ "--reg:64", "add", kKey, "/v", "Domain", "/d", "a64" }).exit_code, 0);
    EXPECT_EQ(run({ "add", kKey, "/v", "Domain", "/d", "a32", "/reg:32" }).exit_code, 0);
    EXPECT_EQ(hklm(reg::View::Bits64).read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain").value()->text, "a64");
    EXPECT_EQ(hklm().read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain").value()->text, "a32");

    EXPECT_EQ(run({ "export", "HKLM\\SOFTWARE", root / "out.reg" }).exit_code, 0);
    EXPECT_EQ(sys::read_file(root / "out.reg").value(),
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano]\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla]\r\n\"Domain\"=\"a32\"\r\n\r\n");
    EXPECT_EQ(run({ "export", "HKLM\\SOFTWARE", root / "out.reg" }).exit_code, 1) << "an existing file needs /y";
    EXPECT_EQ(run({ "export", "HKLM\\NONE", root / "none.reg" }).exit_code, 1);

    ASSERT_FALSE(sys::write_file(root / "in.reg",
                     "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\CLSID\\{1}]\r\n@=\"engine\"\r\n\r\n"
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla]\r\n\"Domain\"=\"\xF3\xF7\xEF\xEB\xE5\xDF\xEF\"\r\n")
                     .is_error());
    EXPECT_EQ(run({ "--reg:64", "import", root / "in.reg" }).exit_code, 0);
    EXPECT_EQ(hklm(reg::View::Bits64).read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain").value()->text, "σχολείο");
    EXPECT_EQ(hklm().read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain").value()->text, "a32");
    EXPECT_NE(run({ "--reg:64", "query", "HKCR\\CLSID\\{1}" }).output.find("(Default)    REG_SZ    engine"), std::string::npos);

    ASSERT_FALSE(sys::write_file(root / "bad.reg", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n\"a\"=oops\r\n").is_error());
    EXPECT_EQ(run({ "import", root / "bad.reg" }).exit_code, 1);
    EXPECT_FALSE(hklm().key_exists("SOFTWARE\\X").value()) << "nothing of a bad file is imported";
    EXPECT_EQ(run({ "import", root / "missing.reg" }).exit_code, 1);
}

TEST_F(MorvaneReg, UsageAndDamagedStore)
{
    struct Case {
        std::vector<std::string> args;
        int code;
    } const cases[] = {
        { {}, 2 },
        { { "frobnicate", kKey }, 2 },
        { { "query" }, 2 },
        { { "query", "HKCU\\Software" }, 2 },
        { { "add", kKey, "/v" }, 2 },
        { { "add", kKey, "/v", "n", "/t", "REG_QWORD" }, 2 },
        { { "add", kKey, "/v", "n", "/t", "REG_DWORD", "/d", "12x" }, 2 },
        { { "add", kKey, "/v", "n", "/t", "REG_DWORD", "/d", "4294967296" }, 2 },
        { { "add", kKey, "/d", "no name" }, 2 },
        { { "add", kKey, "/q" }, 2 },
        { { "delete", "HKLM", "/f" }, 2 },
        { { "export", kKey }, 2 },
        { { "--help" }, 0 },
    };
    for (auto const& c : cases) {
        std::string shown;
        for (auto const& a : c.args)
            shown += a + " ";
        EXPECT_EQ(run(c.args).exit_code, c.code) << shown;
    }
    EXPECT_NE(run({ "--help" }).output.find("Exit codes: 0 done, 1 not found or failed, 2 wrong usage."), std::string::npos);

    std::string const store = root / "var/lib/morvane/registry/hklm-32.reg";
    std::filesystem::create_directories(root / "var/lib/morvane/registry");
    ASSERT_FALSE(sys::write_file(store, "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"cut sho").is_error());
    EXPECT_EQ(run({ "query", "HKLM\\K" }).exit_code, 1);
    EXPECT_EQ(run({ "add", "HKLM\\K", "/v", "w", "/d", "x", "/f" }).exit_code, 1);
    EXPECT_EQ(sys::read_file(store).value(), "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"cut sho");
}

// Two tools adding 200 values each at the same time: all 400 are there.
TEST_F(MorvaneReg, ConcurrentAddsLoseNothing)
{
    std::vector<int> pids;
    for (char const* who : { "a", "b" }) {
        std::string script = "i=0; while [ $i -lt 200 ]; do i=$((i+1)); \"$0\" add '" + kKey + "' /v " + who
            + "$i /d $i /f >/dev/null || exit 1; done";
        auto pid = sys::spawn({ "sh", "-c", script, MORVANE_REG }, options());
        ASSERT_FALSE(pid.is_error());
        pids.push_back(pid.value());
    }
    for (int pid : pids)
        EXPECT_EQ(sys::wait_for(pid, 60s).value(), 0);
    auto values = hklm().values("SOFTWARE\\Veltrano\\MorvaneJoomla");
    ASSERT_FALSE(values.is_error());
    EXPECT_EQ(values.value().size(), 400u);
}

// A lock that another user's program holds on the store (a child that took
// it and then became the user nobody, keeping its descriptor): the tool says
// so and ends with 1 after its bounded wait, instead of hanging.
TEST_F(MorvaneReg, ALockHeldElsewhereEndsWithAnError)
{
    EXPECT_EQ(run({ "add", kKey, "/v", "Domain", "/d", "school.gr" }).exit_code, 0);
    std::string const store = root / "var/lib/morvane/registry/hklm-32.reg";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        auto held = sys::FileLock::lock(store, sys::FileLock::Mode::Exclusive, 0ms);
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        char byte = held.is_error() ? 'e' : 'k';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 'k');
    auto refused = run_for_errors({ "add", kKey, "/v", "Domain", "/d", "other", "/f" });
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.output.find("ERROR: the registry store " + store + " is in use by another program"), std::string::npos)
        << refused.output;
    EXPECT_EQ(hklm().read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain").value()->text, "school.gr");
}

// What the store cannot hold is refused with the reason, and nothing changes.
TEST_F(MorvaneReg, RefusesWhatTheStoreCannotHold)
{
    EXPECT_EQ(run({ "add", kKey, "/v", "Domain", "/d", "school.gr" }).exit_code, 0);
    std::string const store = root / "var/lib/morvane/registry/hklm-32.reg";
    std::string const before = sys::read_file(store).value();
    std::string deep = "HKLM\\SOFTWARE";
    for (int i = 1; i < 600; ++i)
        deep += "\\k";
    ASSERT_FALSE(sys::write_file(root / "cut.reg",
                     "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Fresh]\r\n\"a\"=\"b\"\r\n\"e\"=hex(2):25,48,\\\r\n")
                     .is_error());
    struct Case {
        std::vector<std::string> args;
        char const* says;
    } const cases[] = {
        { { "add", deep }, "600 levels deep; at most 512" },
        { { "add", kKey, "/v", "Имя", "/d", "x" }, "code page 1253 (Greek) cannot store" },
        { { "add", kKey, "/v", "Domain", "/d", "学校", "/f" }, "code page 1253 (Greek) cannot store" },
        { { "import", root / "cut.reg" }, "cut off at the end of the file. Nothing was imported." },
    };
    for (auto const& c : cases) {
        auto refused = run_for_errors(c.args);
        EXPECT_EQ(refused.exit_code, 1) << c.args[1];
        EXPECT_NE(refused.output.find(c.says), std::string::npos) << refused.output;
    }
    EXPECT_EQ(sys::read_file(store).value(), before);
}
