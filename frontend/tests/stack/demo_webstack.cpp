// Runs a command inside a test installation of the school web stack, for the
// front end's demo: the stack with its servers started (in a network
// namespace of its own, which the command shares), the installer's domain
// step done (hosts lines, school virtual host), the site service installed,
// and the stack's places in the
// command's environment:
//   MORVANE_DEMO_ROOT (the system root), MORVANE_DEMO_ADDRESS (Apache's),
//   MORVANE_DEMO_DOMAIN, MORVANE_DEMO_APACHE (the Apache folder)
// and KIT_SYSROOT. Everything is stopped and removed when the command ends;
// its exit status is the program's.
//
//   demo_webstack <domain> <command> [arguments...]     (as root)

#include "common/modGeneral.h"
#include "site/modVhosts.h"
#include "frontend/modMain.h"
#include "platform/sys/Process.h"
#include "tests/support/WebStack.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: demo_webstack <domain> <command> [arguments...]\n");
        return 2;
    }
    testsupport::WebStackOptions options;
    options.domain = argv[1];
    options.folder_name = "demo-parvik";
    testsupport::WebStack stack(options);
    if (!stack.ok()) {
        std::fprintf(stderr, "the web stack did not start: %s\n", stack.error().c_str());
        return 1;
    }
    if (!modVhosts::UpdateSchoolHosts(stack.domain(), stack.address())
        || !modVhosts::AddSchoolVirtualHost(stack.apache_folder(), stack.domain())) {
        std::fprintf(stderr, "the school domain could not be set up\n");
        return 1;
    }
    // Parvik's "create" is the site service's work.
    if (auto error = stack.install_site_service(); !error.empty()) {
        std::fprintf(stderr, "the site service did not start: %s\n", error.c_str());
        return 1;
    }
    // The vendor's content comes from the school's server, which has none.
    modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "ContentServer",
        "http://" + stack.address());

    platform::sys::SpawnOptions spawn;
    spawn.extra_environment = { { "MORVANE_DEMO_ROOT", stack.system_root() }, { "MORVANE_DEMO_ADDRESS", stack.address() },
        { "MORVANE_DEMO_DOMAIN", stack.domain() }, { "MORVANE_DEMO_APACHE", stack.apache_folder() } };
    std::vector<std::string> command(argv + 2, argv + argc);
    auto pid = platform::sys::spawn(command, spawn);
    if (pid.is_error()) {
        std::fprintf(stderr, "%s\n", pid.error().message.c_str());
        return 1;
    }
    auto status = platform::sys::wait_for(pid.value(), std::chrono::hours(24));
    return status.is_error() || !status.value() ? 1 : *status.value();
}
