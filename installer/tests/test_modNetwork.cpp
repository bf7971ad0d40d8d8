#include "installer/modNetwork.h"
#include "platform/net/Network.h"
#include "platform/sys/Files.h"
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace modNetwork;

static AdapterConfig config_with(std::vector<std::string> gateways, std::vector<std::string> dns)
{
    AdapterConfig c;
    modGeneral::AddToList(c.ipAddress, "192.168.1.5");
    modGeneral::AddToList(c.IPSubnet, "255.255.255.0");
    for (auto& g : gateways)
        modGeneral::AddToList(c.DefaultIPGateway, g);
    for (auto& d : dns)
        modGeneral::AddToList(c.DNSServerSearchOrder, d);
    return c;
}

TEST(StaticPlan, TwoGatewaysGetMetricsOneAndTwo)
{
    auto plan = fStaticPlan({ "aa", "lan0" }, config_with({ "192.168.1.1", "192.168.1.254" }, { "192.168.1.53" }), "");
    ASSERT_EQ(plan.address.size(), 1u);
    EXPECT_EQ(plan.address[0], (Command { "ip", "address", "replace", "192.168.1.5/24", "dev", "lan0", "valid_lft",
                                   "forever", "preferred_lft", "forever" }));
    ASSERT_EQ(plan.gateways.size(), 2u);
    EXPECT_EQ(plan.gateways[0], (Command { "ip", "route", "replace", "default", "via", "192.168.1.1", "dev", "lan0", "metric", "1" }));
    EXPECT_EQ(plan.gateways[1], (Command { "ip", "route", "replace", "default", "via", "192.168.1.254", "dev", "lan0", "metric", "2" }));
    EXPECT_TRUE(plan.apply.empty());
}

TEST(StaticPlan, NoGatewayAndNoNameServerGiveOnlyTheAddressCommand)
{
    for (std::string managed : { "", "Wired connection 1" }) {
        auto plan = fStaticPlan({ "aa", "lan0" }, config_with({}, {}), managed);
        EXPECT_EQ(plan.address.size(), 1u) << managed;
        EXPECT_TRUE(plan.gateways.empty()) << managed;
        EXPECT_TRUE(plan.dns.empty()) << managed;
    }
}

TEST(StaticPlan, NetworkManagerConnectionsAreChangedThroughNmcli)
{
    auto plan = fStaticPlan({ "aa", "lan0" }, config_with({ "192.168.1.1" }, { "192.168.1.53", "9.9.9.9" }), "Σχολείο LAN");
    EXPECT_EQ(plan.address[0], (Command { "nmcli", "connection", "modify", "Σχολείο LAN", "ipv4.method", "manual",
                                   "ipv4.addresses", "192.168.1.5/24" }));
    EXPECT_EQ(plan.gateways[0], (Command { "nmcli", "connection", "modify", "Σχολείο LAN", "+ipv4.routes", "0.0.0.0/0 192.168.1.1 1" }));
    ASSERT_EQ(plan.dns.size(), 2u);
    EXPECT_EQ(plan.dns[1].back(), "9.9.9.9");
    EXPECT_EQ(plan.apply[0], (Command { "nmcli", "connection", "up", "Σχολείο LAN" }));
}

TEST(Network, DottedAddressesAndMasks)
{
    struct Case {
        char const* text;
        bool dotted;
    } const cases[] = { { "192.168.1.5", true }, { " 10.0.0.1 ", true }, { "fe80::1", false }, { "", false },
        { "1.2.3", false }, { "::ffff:1.2.3.4", true } };
    for (auto const& c : cases)
        EXPECT_EQ(fIsDottedAddress(c.text), c.dotted) << c.text;
    EXPECT_EQ(platform::net::mask_from_prefix(24), "255.255.255.0");
    EXPECT_EQ(platform::net::mask_from_prefix(0), "0.0.0.0");
    EXPECT_EQ(platform::net::mask_from_prefix(32), "255.255.255.255");
    EXPECT_EQ(platform::net::prefix_from_mask("255.255.254.0"), 23);
    EXPECT_EQ(platform::net::prefix_from_mask("255.0.255.0"), -1);
    EXPECT_EQ(platform::net::prefix_from_mask("nonsense"), -1);
}

TEST(Network, InterfacesAndNameServersComeFromTheSystemRoot)
{
    std::string root = testsupport::make_current_test_folder();
    namespace sys = platform::sys;
    for (auto [name, index, physical] : { std::tuple { "lan1", "3", true }, { "br0", "4", false }, { "lan0", "2", true } }) {
        std::string base = root + "sys/class/net/" + name + "/";
        modGeneral::CreateFolderPath(base);
        ASSERT_FALSE(sys::write_file(base + "address", std::string("52:54:00:00:00:0") + index + "\n").is_error());
        ASSERT_FALSE(sys::write_file(base + "ifindex", std::string(index) + "\n").is_error());
        if (physical)
            modGeneral::CreateFolderPath(base + "device");
    }
    modGeneral::CreateFolderPath(root + "etc");
    ASSERT_FALSE(sys::write_file(root + "etc/resolv.conf",
        "# comment\nsearch school.gr\nnameserver 192.168.1.53\nnameserver\t9.9.9.9 # backup\nnameserverx 1.1.1.1\nnameserver fd00::53\n").is_error());
    setenv("KIT_SYSROOT", root.c_str(), 1);
    AdapterList list;
    EXPECT_TRUE(fListAdapters(list));
    auto servers = platform::net::name_servers();
    unsetenv("KIT_SYSROOT");
    ASSERT_EQ(list.size(), 3u); // element 0 stays empty
    EXPECT_EQ(list[1].NetConnectionID, "lan0"); // interface order
    EXPECT_EQ(list[1].MacAddress, "52:54:00:00:00:02");
    EXPECT_EQ(list[2].NetConnectionID, "lan1");
    EXPECT_EQ(servers, (std::vector<std::string> { "192.168.1.53", "9.9.9.9", "fd00::53" }));
}
