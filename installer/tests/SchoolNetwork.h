#pragma once

// A small school network of network namespaces on one bridge, made by the
// test and removed afterwards: the server ("srv", lan0 with a leased
// 10.200.7.5/24, an IPv6 address, two gateways), three neighbours (.2 to .4)
// and one computer of another subnet ("out", 10.201.7.9). What the installer
// sees of the server lies under the test's system root: lan0 as the
// physical connection, resolv.conf with one name server. Needs root.

#include "common/modGeneral.h"
#include "platform/sys/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
        mac = testsupport::run({ "ip", "netns", "exec", ns("srv"), "cat", "/sys/class/net/lan0/address" }).output;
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
        return testsupport::run(args).status;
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

    std::string in_server(std::vector<std::string> args)
    {
        std::vector<std::string> argv { "ip", "netns", "exec", ns("srv") };
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::run(argv).output;
    }

    // A TCP connection from a host to a port of the server, within a second.
    bool connects(std::string const& host, int port, std::string const& address = "10.200.7.5")
    {
        std::string code = "import socket,sys\ntry:\n socket.create_connection(('" + address + "'," + std::to_string(port)
            + "),timeout=1)\nexcept Exception:\n sys.exit(1)\n";
        return testsupport::run({ "ip", "netns", "exec", ns(host), "python3", "-c", code }).status == 0;
    }

    std::string prefix;
    std::string root;
    std::string mac;
    bool made = false;
};

