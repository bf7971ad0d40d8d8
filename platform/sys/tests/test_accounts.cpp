// The group and password databases under the system root: who is a member,
// and the installer's group added to a test root's file.

#include "platform/sys/Accounts.h"

#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

using namespace platform::sys;
using testsupport::TestFolder;

TEST(Accounts, MembersByPrimaryGroupOrByName)
{
    TestFolder root(TestFolder::Root::Yes);
    root.write("etc/group", "root:x:0:\nstaff:x:50:\nmorvane:x:900:anna,,nikos\nbroken:x:abc:anna\nlast:x:901:");
    root.write("etc/passwd", "anna:x:1001:1001::/home/anna:/bin/sh\nnikos:x:1002:1002::/home/nikos:/bin/sh\n"
                             "eleni:x:1003:900::/home/eleni:/bin/sh\nkostas:x:1004:1004::/home/kostas:/bin/sh\n");
    auto group = find_group("morvane");
    ASSERT_FALSE(group.is_error());
    ASSERT_TRUE(group.value());
    EXPECT_EQ(group.value()->gid, 900u);
    EXPECT_EQ(group.value()->members, (std::vector<std::string> { "anna", "nikos" }));
    EXPECT_FALSE(find_group("broken").value()) << "a line whose gid is no number is no group";
    EXPECT_EQ(find_group("last").value()->gid, 901u);
    EXPECT_FALSE(find_group("morv").value());

    EXPECT_EQ(user_name_of(1002).value(), "nikos");
    EXPECT_FALSE(user_name_of(4242).value());
    EXPECT_EQ(home_folder_of(1003).value(), "/home/eleni"); // the person behind pkexec
    EXPECT_FALSE(home_folder_of(4242).value());
    GroupEntry const& morvane = *group.value();
    EXPECT_TRUE(is_group_member(morvane, 1001, 1001));  // listed
    EXPECT_TRUE(is_group_member(morvane, 1003, 900));   // primary group
    EXPECT_FALSE(is_group_member(morvane, 1004, 1004)); // neither
    EXPECT_FALSE(is_group_member(morvane, 4242, 4242)); // no account at all
}

TEST(Accounts, SystemGroupAddedUnderATestRoot)
{
    TestFolder root(TestFolder::Root::Yes);
    root.write("etc/group", "root:x:0:\nother:x:999:\nusers:x:100:");
    auto added = add_system_group("morvane");
    ASSERT_FALSE(added.is_error()) << added.error().message;
    EXPECT_EQ(added.value().gid, 998u) << "the highest free gid below 1000";
    EXPECT_EQ(root.read("etc/group"), "root:x:0:\nother:x:999:\nusers:x:100:\nmorvane:x:998:\n");
    // Again: the group is there, nothing changes (its members stay).
    root.write("etc/group", root.read("etc/group").substr(0, root.read("etc/group").size() - 1) + "anna\n");
    auto again = add_system_group("morvane");
    ASSERT_FALSE(again.is_error());
    EXPECT_EQ(again.value().members, std::vector<std::string> { "anna" });
    EXPECT_EQ(root.read("etc/group"), "root:x:0:\nother:x:999:\nusers:x:100:\nmorvane:x:998:anna\n");
}

// The kit's database runs as the machine's account "mysql" (Debian's server
// package makes it, the core package the kit uses does not): a machine that
// lacks it fails here first, with the way to make it. Under a test root the
// machine's accounts are never changed.
TEST(Accounts, ServersAccountIsTheMachinesAndNeverMadeUnderATestRoot)
{
    TestFolder root(TestFolder::Root::Yes);
    auto database = ensure_system_account("mysql");
    EXPECT_FALSE(database.is_error()) << database.error().message;

    auto missing = ensure_system_account("morvane-no-such-account");
    ASSERT_TRUE(missing.is_error());
    EXPECT_NE(missing.error().message.find("scripts/install-deps"), std::string::npos) << missing.error().message;
    EXPECT_EQ(ensure_system_account("morvane-no-such-account").error().message, missing.error().message)
        << "still missing: nothing was made";
    EXPECT_EQ(root.read("etc/passwd"), "");
}
