// Runs one network operation of the installer and prints what it gave, so
// that a test can run it inside a network namespace of its own
// (ip netns exec NS net_probe ...). Message boxes are printed, not shown.

#include "installer/modNetwork.h"
#include "installer/modProgress.h"
#include "installer/modWinFirewall.h"
#include "platform/ui/Dialogs.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace modNetwork;

static void print_list(char const* name, modGeneral::StringList const& list)
{
    std::printf("%s", name);
    for (int i = 1; i <= modGeneral::ListCount(list); ++i)
        std::printf(" %s", list[i].c_str());
    std::printf("\n");
}

static AdapterInfo adapter(std::string const& mac)
{
    AdapterList list;
    fListAdapters(list);
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i].MacAddress == mac)
            return list[i];
    return { mac, "" };
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return 2;
    platform::ui::set_dialog_script([](platform::ui::DialogRequest const& r) {
        std::printf("box %s | %s\n", r.title.c_str(), r.text.c_str());
        return platform::ui::DialogResult { platform::ui::Answer::Ok, {} };
    });
    modProgress::Display display;
    display.status = [](std::string const& text) { std::printf("status %s\n", text.c_str()); };
    modProgress::SetProgressDisplay(display);
    std::string const& what = args[0];
    if (what == "list") {
        AdapterList list;
        bool found = fListAdapters(list);
        for (size_t i = 1; i < list.size(); ++i)
            std::printf("adapter %s %s\n", list[i].NetConnectionID.c_str(), list[i].MacAddress.c_str());
        return found ? 0 : 1;
    }
    if (what == "config" && args.size() == 2) {
        AdapterConfig config;
        bool ok = fReadAdapterConfig(adapter(args[1]), config);
        print_list("ip", config.ipAddress);
        print_list("mask", config.IPSubnet);
        print_list("gateway", config.DefaultIPGateway);
        print_list("dns", config.DNSServerSearchOrder);
        std::printf("dhcp %d\n", config.DHCPEnabled ? 1 : 0);
        return ok ? 0 : 1;
    }
    if (what == "free" && args.size() == 2) {
        std::printf("free %s\n", fFindFreeAddress(args[1]).c_str());
        return 0;
    }
    if (what == "static" && args.size() == 2) {
        AdapterConfig config;
        AdapterInfo a = adapter(args[1]);
        if (!fReadAdapterConfig(a, config))
            return 1;
        return fConvertToStatic(a, config) ? 0 : 1;
    }
    if (what == "second" && args.size() == 4)
        return fAddSecondAddress(adapter(args[1]), args[2], args[3]) ? 0 : 1;
    if (what == "remove")
        return RemoveSecondAddress() ? 0 : 1;
    if (what == "firewall" && args.size() == 4)
        return modWinFirewall::fAddFirewallException(args[1], args[2], { std::stoi(args[3]) }) ? 0 : 1;
    return 2;
}
