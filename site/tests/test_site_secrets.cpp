// The kit's passwords: an older installation's registry values move to
// root's secrets file and leave the store every account reads.

#include "platform/registry/Registry.h"
#include "platform/sys/PrivateStore.h"
#include "site/InstallationKey.h"
#include "site/SiteSecrets.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace reg = platform::registry;
namespace sys = platform::sys;
using testsupport::TestFolder;

TEST(SiteSecrets, OlderRegistryPasswordsMoveToRootsFile)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "the secrets file is root's";
    TestFolder root(TestFolder::Root::Yes);
    auto registry = reg::Registry::open(reg::Root::LocalMachine, reg::View::Bits32).release_value();
    auto create = reg::Registry::CreateKey::Yes;
    for (auto const& [name, value] : { std::pair { "DbRootPassword", "old-root" }, { "SiteAdminPassword", "shared" },
             { "SiteDbPassword", "from-registry" }, { "Domain", "example.gr" } })
        ASSERT_FALSE(registry.set_value(kInstallationKey, name, reg::Value::string(value), create).is_error());
    auto secrets = sys::PrivateStore::at(sys::secrets_file());
    ASSERT_FALSE(secrets.set(siteSecrets::kSiteDbPassword, "already-here").is_error());

    ASSERT_FALSE(siteSecrets::MovePasswordsOutOfTheRegistry().is_error());
    EXPECT_EQ(siteSecrets::fRootPassword(), "old-root");
    EXPECT_EQ(siteSecrets::fSecret(siteSecrets::kSiteAdminPassword), "shared");
    EXPECT_EQ(siteSecrets::fSecret(siteSecrets::kSiteDbPassword), "already-here") << "the file's own wins";
    for (char const* name : { "DbRootPassword", "SiteAdminPassword", "SiteDbPassword" })
        EXPECT_FALSE(registry.read_value(kInstallationKey, name).value()) << name;
    EXPECT_TRUE(registry.read_value(kInstallationKey, "Domain").value()) << "other values stay";
    EXPECT_EQ(root.read("var/lib/morvane/registry/hklm-32.reg").find("old-root"), std::string::npos);

    // Nothing there: nothing to do, and the unset root password is the old default.
    ASSERT_FALSE(siteSecrets::MovePasswordsOutOfTheRegistry().is_error());
    ASSERT_FALSE(secrets.set(siteSecrets::kDbRootPassword, std::nullopt).is_error());
    EXPECT_EQ(siteSecrets::fRootPassword(), "4682");
}
