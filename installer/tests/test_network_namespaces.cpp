// The network operations on real interfaces, inside network namespaces that
// the test makes and removes: a small school network on one bridge, with the
// server, three neighbours and one computer of another subnet. Nothing of
// the machine's own network is touched.

#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "platform/sys/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"
#include "installer/tests/SchoolNetwork.h"

#include <gtest/gtest.h>
#include <unistd.h>


namespace {

class NetworkOperations : public SchoolNetwork {
protected:
    testsupport::RunResult probe(std::vector<std::string> args)
    {
        std::vector<std::string> argv { "ip", "netns", "exec", ns("srv"), NET_PROBE };
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::run(argv, { { "KIT_SYSROOT", root } }, std::chrono::seconds(60));
    }
};

}

TEST_F(NetworkOperations, ListsTheConnectionAndReadsItsLeasedConfiguration)
{
    auto listed = probe({ "list" });
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, "adapter lan0 " + mac + "\n");
    auto config = probe({ "config", mac });
    EXPECT_EQ(config.status, 0);
    // Only the IPv4 address is listed; the gateways by metric.
    EXPECT_EQ(config.output, "ip 10.200.7.5\nmask 255.255.255.0\ngateway 10.200.7.1 10.200.7.254\ndns 10.200.7.53\ndhcp 1\n");
}

TEST_F(NetworkOperations, ProposesTheFirstAddressNobodyAnswers)
{
    // .2 to .4 answer, .5 is the server itself: .6 is free.
    auto free = probe({ "free", "10.200.7.5" });
    EXPECT_EQ(free.output, "free 10.200.7.6\n");
    EXPECT_EQ(probe({ "free", "10.200.7" }).output, "free \n");
}

TEST_F(NetworkOperations, ConvertsTheLeaseToAFixedConfigurationWithTheSameValues)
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

TEST_F(NetworkOperations, AddsAndRemovesTheSecondAddress)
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

TEST_F(NetworkOperations, RemovalAfterAStandAloneInstallationChangesNothing)
{
    // The addresses alone: ip also writes to its error output when another
    // test's namespace goes while it names the peers of links.
    std::vector<std::string> const addresses { "sh", "-c", "exec ip address show 2>/dev/null" };
    std::string before = in_server(addresses);
    ASSERT_NE(before.find("10.200.7.5/24"), std::string::npos) << before;
    EXPECT_EQ(probe({ "remove" }).status, 0); // no "IP" value
    EXPECT_EQ(in_server(addresses), before);
}

TEST_F(NetworkOperations, TheFirewallAdmitsTheLocalSubnetOnly)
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
