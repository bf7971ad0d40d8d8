// The web stack's installation and removal by the installer's own
// operations, from the built distribution folder into a fresh folder under a
// scratch system root, in a network of its own (needs root):
//   install: from the first extraction until both services answer
//   uninstall: until no service, process or folder is left
// Run: bench_install [rounds] (default 5); prints each round and the medians.

#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "installer/modInstaller.h"
#include "installer/modWebServices.h"
#include "tests/support/LocalNetwork.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>

using Clock = std::chrono::steady_clock;

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (auto error = testsupport::enter_own_network(); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    char scratch[] = "/tmp/bench-install-XXXXXX";
    if (!mkdtemp(scratch))
        return 1;
    std::string root = scratch;
    chmod(scratch, 0755); // the servers run as their own users
    setenv("KIT_SYSROOT", root.c_str(), 1);
    modInstaller::SourceFolder = std::string(MORVANE_BUILD_DIR) + "/dist/";
    modInstaller::AppDataFolder = root + "/appdata/";
    modInstaller::PrivateFolder = root + "/var/lib/morvane/installer/";
    modGeneral::RegCreateKeyPath(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey);
    std::vector<double> installs, uninstalls;
    for (int i = 0; i < rounds; ++i) {
        modWebServices::WebComponents c;
        modWebServices::SetComponentPaths(c, false, root + "/opt/round" + std::to_string(i) + "/");
        auto start = Clock::now();
        bool ok = modWebServices::fInstallWebStack(c, false);
        auto installed = Clock::now();
        modWebServices::UninstallWebStack(c, false);
        auto removed = Clock::now();
        if (!ok) {
            std::fprintf(stderr, "round %d: the installation failed\n", i);
            return 1;
        }
        installs.push_back(std::chrono::duration<double>(installed - start).count());
        uninstalls.push_back(std::chrono::duration<double>(removed - installed).count());
        std::printf("round %d: install %.2f s, uninstall %.2f s\n", i, installs.back(), uninstalls.back());
    }
    std::printf("median: install %.2f s (goal <= 10), uninstall %.2f s (goal <= 5)\n", median(installs), median(uninstalls));
    modGeneral::DeleteFolder(root + "/");
    return 0;
}
