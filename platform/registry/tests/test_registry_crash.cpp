#include "tests/support/TestFolder.h"

#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/sys/Process.h"

#include <gtest/gtest.h>
#include <random>
#include <thread>

using testsupport::TestFolder;

using namespace platform::registry;
namespace sys = platform::sys;

// A writer killed with SIGKILL at random moments leaves the old or the new
// store, never a mix: after every kill the store parses, the counter never goes
// back, and every value of the store comes from the same rewrite.
TEST(RegistryCrash, KillDuringRewriteLeavesOldOrNew)
{
    TestFolder dir;
    std::string const store = dir / "hklm.reg";
    auto r = Registry::at(store, Root::LocalMachine);
    std::mt19937 random(12345);
    std::uint32_t last = 0;
    int progressed = 0;
    for (int round = 0; round < 15; ++round) {
        auto pid = sys::spawn({ REGISTRY_WRITER, store });
        ASSERT_FALSE(pid.is_error());
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        ASSERT_FALSE(sys::kill(pid.value(), sys::Force::Yes).is_error());
        ASSERT_EQ(sys::wait_for(pid.value(), std::chrono::seconds(10)).value(), 128 + 9) << "killed, not ended";

        auto counter = r.read_value("SOFTWARE\\Crash", "counter");
        ASSERT_FALSE(counter.is_error()) << "round " << round << ": " << counter.error().message;
        if (!counter.value())
            continue; // killed before its first write
        std::uint32_t now = counter.value()->dword;
        EXPECT_GE(now, last);
        progressed += now > last;
        last = now;
        auto pad = r.values("SOFTWARE\\Crash\\Pad");
        ASSERT_FALSE(pad.is_error());
        ASSERT_EQ(pad.value().size(), 64u);
        for (auto const& v : pad.value())
            ASSERT_EQ(v.value.text.substr(0, v.value.text.find(' ')), std::to_string(now)) << "one rewrite, not a mix";
    }
    EXPECT_GT(progressed, 5) << "the writer got to write between kills";
}
