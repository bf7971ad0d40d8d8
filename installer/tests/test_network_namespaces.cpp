// The network operations on real interfaces, inside network namespaces that
// the test makes and removes: a small school network on one bridge, with the
// server, three neighbours and one computer of another subnet. Nothing of
// the machine's own network is touched.

#include "common/InstallationKey.h"
#include "common/modGeneral.h"
#include "platform/sys/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::run;

namespace {

class SchoolNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "network namespaces need root";
        prefix = "mvn" + std::to_string(getpid()) + "-";
        root = testsupport::make_current_test_folder();
        for (auto name : { "br", "srv", "n2", "n3", "n4", "out" })
            ASSERT_EQ(ip({ "netns", "add", ns(name) }), 0) << name;
        made = true;
        ASSERT_EQ(ip({ "-n", ns("br"), "link", "add", "br0", "type", "bridge" }), 0);
        ASSERT_EQ(ip({ "-n", ns("br"), "link", "set", "br0", "up" }), 0);
        plug("srv", "10.200.7.5/24");
        plug("n2", "10.200.7.2/24");
        plug("n3", "10.200.7.3/24");
        plug("n4", "10.200.7.4/24");
        plug("out", "10.201.7.9/24");
        // The server's address is leased (a finite lifetime), with an IPv6
        // address beside it and two gateways.
        ASSERT_EQ(ip({ "-n", ns("srv"), "address", "change", "10.200.7.5/24", "dev", "lan0", "valid_lft", "3600", "preferred_lft", "3600" }), 0);
        ASSERT_EQ(ip({ "-n", ns("srv"), "address", "add", "fd00:7::5/64", "dev", "lan0", "nodad" }), 0);
        ASSERT_EQ(ip({ "-n", ns("srv"), "route", "add", "default", "via", "10.200.7.1", "dev", "lan0", "metric", "100" }), 0);
        ASSERT_EQ(ip({ "-n", ns("srv"), "route", "add", "default", "via", "10.200.7.254", "dev", "lan0", "metric", "200" }), 0);
        // The other subnet is reachable on the same wire.
        ASSERT_EQ(ip({ "-n", ns("srv"), "route", "add", "10.201.7.0/24", "dev", "lan0" }), 0);
        ASSERT_EQ(ip({ "-n", ns("out"), "route", "add", "10.200.7.0/24", "dev", "lan0" }), 0);

        // What the installer sees of the server: lan0 as the physical
        // connection, and the name server of resolv.conf.
        mac = run({ "ip", "netns", "exec", ns("srv"), "cat", "/sys/class/net/lan0/address" }).output;
        while (!mac.empty() && mac.back() == '\n')
            mac.pop_back();
        std::string sysfs = root + "sys/class/net/lan0/";
        modGeneral::CreateFolderPath(sysfs + "device");
        ASSERT_FALSE(platform::sys::write_file(sysfs + "address", mac + "\n").is_error());
        ASSERT_FALSE(platform::sys::write_file(sysfs + "ifindex", "2\n").is_error());
        modGeneral::CreateFolderPath(root + "etc");
        ASSERT_FALSE(platform::sys::write_file(root + "etc/resolv.conf", "nameserver 10.200.7.53\n").is_error());
    }

    void TearDown() override
    {
        if (!made)
            return;
        for (auto name : { "srv", "n2", "n3", "n4", "out", "br" })
            ip({ "netns", "del", ns(name) });
    }

    std::string ns(std::string const& name) const { return prefix + name; }

    static int ip(std::vector<std::string> args)
    {
        args.insert(args.begin(), "ip");
        return run(args).status;
    }

    void plug(std::string const& host, std::string const& address)
    {
        std::string port = "p" + host;
        ASSERT_EQ(ip({ "-n", ns(host), "link", "add", "lan0", "type", "veth", "peer", "name", port, "netns", ns("br") }), 0);
        ASSERT_EQ(ip({ "-n", ns("br"), "link", "set", port, "master", "br0", "up" }), 0);
        ASSERT_EQ(ip({ "-n", ns(host), "link", "set", "lo", "up" }), 0);
        ASSERT_EQ(ip({ "-n", ns(host), "link", "set", "lan0", "up" }), 0);
        ASSERT_EQ(ip({ "-n", ns(host), "address", "add", address, "dev", "lan0" }), 0);
    }

    testsupport::RunResult probe(std::vector<std::string> args)
    {
        std::vector<std::string> argv { "ip", "netns", "exec", ns("srv"), NET_PROBE };
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, { { "KIT_SYSROOT", root } }, std::chrono::seconds(60));
    }

    std::string in_server(std::vector<std::string> args)
    {
        std::vector<std::string> argv { "ip", "netns", "exec", ns("srv") };
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv).output;
    }

    // A TCP connection from a host to the server's port, within a second.
    bool connects(std::string const& host, int port)
    {
        std::string code = "import socket,sys\ntry:\n socket.create_connection(('10.200.7.5'," + std::to_string(port)
            + "),timeout=1)\nexcept Exception:\n sys.exit(1)\n";
        return run({ "ip", "netns", "exec", ns(host), "python3", "-c", code }).status == 0;
    }

    std::string prefix;
    std::string root;
    std::string mac;
    bool made = false;
};

}

TEST_F(SchoolNetwork, ListsTheConnectionAndReadsItsLeasedConfiguration)
{
    auto listed = probe({ "list" });
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, "adapter lan0 " + mac + "\n");
    auto config = probe({ "config", mac });
    EXPECT_EQ(config.status, 0);
    // Only the IPv4 address is listed; the gateways by metric.
    EXPECT_EQ(config.output, "ip 10.200.7.5\nmask 255.255.255.0\ngateway 10.200.7.1 10.200.7.254\ndns 10.200.7.53\ndhcp 1\n");
}

TEST_F(SchoolNetwork, ProposesTheFirstAddressNobodyAnswers)
{
    // .2 to .4 answer, .5 is the server itself: .6 is free.
    auto free = probe({ "free", "10.200.7.5" });
    EXPECT_EQ(free.output, "free 10.200.7.6\n");
    EXPECT_EQ(probe({ "free", "10.200.7" }).output, "free \n");
}

TEST_F(SchoolNetwork, ConvertsTheLeaseToAFixedConfigurationWithTheSameValues)
{
    auto converted = probe({ "static", mac });
    EXPECT_EQ(converted.status, 0) << converted.output;
    EXPECT_EQ(converted.output.find("box"), std::string::npos) << converted.output;
    EXPECT_NE(converted.output.find("status Ρύθμιση στατικής διεύθυνσης IP\nstatus Ρύθμιση προεπιλεγμένης πύλης\n"
                                    "status Ρύθμιση DNS\nstatus Έλεγχος σύνδεσης δικτύου\n"),
        std::string::npos)
        << converted.output;
    std::string addresses = in_server({ "ip", "-4", "address", "show", "dev", "lan0" });
    EXPECT_NE(addresses.find("valid_lft forever"), std::string::npos) << addresses;
    std::string routes = in_server({ "ip", "route", "show", "default" });
    EXPECT_NE(routes.find("default via 10.200.7.1 dev lan0 metric 1"), std::string::npos) << routes;
    EXPECT_NE(routes.find("default via 10.200.7.254 dev lan0 metric 2"), std::string::npos) << routes;
    EXPECT_NE(probe({ "config", mac }).output.find("dhcp 0"), std::string::npos);
}

TEST_F(SchoolNetwork, AddsAndRemovesTheSecondAddress)
{
    auto added = probe({ "second", mac, "10.200.7.6", "255.255.255.0" });
    EXPECT_EQ(added.status, 0) << added.output;
    EXPECT_NE(in_server({ "ip", "-4", "address", "show", "dev", "lan0" }).find("10.200.7.6/24"), std::string::npos);

    setenv("KIT_SYSROOT", root.c_str(), 1);
    modGeneral::RegCreateKeyPath(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey);
    modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey, "IP", "10.200.7.6");
    modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey, "Subnet", "255.255.255.0");
    modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey, "LAN", "lan0");
    unsetenv("KIT_SYSROOT");
    EXPECT_EQ(probe({ "remove" }).status, 0);
    std::string after = in_server({ "ip", "-4", "address", "show", "dev", "lan0" });
    EXPECT_EQ(after.find("10.200.7.6"), std::string::npos) << after;
    EXPECT_NE(after.find("10.200.7.5/24"), std::string::npos) << after;
}

TEST_F(SchoolNetwork, RemovalAfterAStandAloneInstallationChangesNothing)
{
    std::string before = in_server({ "ip", "address", "show" });
    EXPECT_EQ(probe({ "remove" }).status, 0); // no "IP" value
    EXPECT_EQ(in_server({ "ip", "address", "show" }), before);
}

TEST_F(SchoolNetwork, TheFirewallAdmitsTheLocalSubnetOnly)
{
    // A server on port 80 in the server's namespace.
    testsupport::ChildProcess server = testsupport::ChildProcess::start({ "ip", "netns", "exec", ns("srv"), "python3", "-c",
        "import socket,time\ns=socket.socket()\ns.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1)\n"
        "s.bind(('0.0.0.0',80))\ns.listen(16)\nend=time.time()+30\n"
        "while time.time()<end:\n c,_=s.accept()\n c.close()\n" });
    ASSERT_TRUE(testsupport::eventually([&] { return connects("n2", 80); }));
    EXPECT_TRUE(connects("out", 80)); // no rule yet

    std::string program = root + "apache/bin/httpd";
    modGeneral::CreateFolderPath(root + "apache/bin");
    std::string before = in_server({ "nft", "list", "ruleset" });
    EXPECT_NE(probe({ "firewall", program, "Morvane Joomla Apache", "80" }).status, 0); // no program file
    EXPECT_EQ(in_server({ "nft", "list", "ruleset" }), before);

    ASSERT_FALSE(platform::sys::write_file(program, "#!/bin/sh\n").is_error());
    EXPECT_NE(probe({ "firewall", program, "", "80" }).status, 0); // no name
    ASSERT_EQ(probe({ "firewall", program, "Morvane Joomla Apache", "80" }).status, 0);
    ASSERT_EQ(probe({ "firewall", program, "Morvane Joomla Apache", "80" }).status, 0); // again: replaced, not doubled
    EXPECT_TRUE(connects("n2", 80));
    EXPECT_FALSE(connects("out", 80));
    std::string rules = in_server({ "nft", "list", "table", "inet", "morvane" });
    size_t first = rules.find("comment \"Morvane Joomla Apache\"");
    EXPECT_NE(first, std::string::npos) << rules;
    EXPECT_EQ(rules.find("comment \"Morvane Joomla Apache\"", first + 1), std::string::npos) << rules;
}
