// Root's name=value files: written 0600 through one locked update, and a
// file that others may read, or that root does not own, is not trusted.

#include "platform/sys/PrivateStore.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::sys;
using testsupport::TestFolder;

TEST(PrivateStore, ValuesSetChangedAndRemovedInAFileOfRootsAlone)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "the store is root's";
    TestFolder folder;
    auto store = PrivateStore::at(folder / "deep/secrets");
    EXPECT_TRUE(store.read().value().empty()) << "missing: no values";
    mode_t const umask = ::umask(0); // its folder is made writable by root alone whatever the umask
    ASSERT_FALSE(store.set("DbRootPassword", "a=b c").is_error());
    ::umask(umask);
    struct stat deep {};
    ASSERT_EQ(::stat((folder / "deep").c_str(), &deep), 0);
    EXPECT_EQ(deep.st_mode & 0777, 0755u);
    ASSERT_FALSE(store.set("Other", "x").is_error());
    ASSERT_FALSE(store.set("Other", std::nullopt).is_error());
    EXPECT_EQ(store.get("DbRootPassword").value(), std::optional<std::string>("a=b c"));
    EXPECT_EQ(store.get("Other").value(), std::nullopt);
    EXPECT_EQ(folder.read("deep/secrets"), "DbRootPassword=a=b c\n");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "deep/secrets").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(store.set("Bad", "line\nbreak").is_error());
    EXPECT_TRUE(store.set("bad name", "x").is_error());
    EXPECT_EQ(folder.read("deep/secrets"), "DbRootPassword=a=b c\n") << "a refused change changes nothing";
}

TEST(PrivateStore, AFileOthersMayReadOrRootDoesNotOwnIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "the store is root's";
    TestFolder folder;
    struct Case {
        char const* what;
        unsigned mode;
        uid_t owner;
        std::string text;
        int error;
    } const cases[] = {
        { "readable by all", 0644, 0, "A=1\n", EPERM },
        { "readable by the group", 0640, 0, "A=1\n", EPERM },
        { "another owner", 0600, 65534, "A=1\n", EPERM },
        { "a line without =", 0600, 0, "A=1\nnonsense\n", EINVAL },
    };
    for (auto const& c : cases) {
        std::string const path = folder / c.what;
        folder.write(c.what, c.text);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(path.c_str(), c.owner, 0), 0);
        auto read = PrivateStore::at(path).read();
        ASSERT_TRUE(read.is_error()) << c.what;
        EXPECT_EQ(read.error().code, c.error) << c.what;
        EXPECT_TRUE(PrivateStore::at(path).set("B", "2").is_error()) << c.what << ": not rewritten either";
    }
}

TEST(PrivateStore, RandomPasswordsOfLettersAndDigitsThatReadUnmistakably)
{
    std::set<std::string> drawn;
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        std::string password = random_password();
        EXPECT_EQ(password.size(), 16u);
        EXPECT_EQ(password.find_first_not_of("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"),
            std::string::npos);
        seen.insert(password.begin(), password.end());
        drawn.insert(password);
    }
    EXPECT_EQ(drawn.size(), 200u);
    EXPECT_EQ(seen.size(), 56u);
    EXPECT_EQ(random_password(5).size(), 5u);
}
