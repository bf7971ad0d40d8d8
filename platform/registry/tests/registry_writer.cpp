// Rewrites the store given as argument for ever. Every change sets, in one
// import, the value "counter" of HKLM\SOFTWARE\Crash to N and the 64 values of
// HKLM\SOFTWARE\Crash\Pad to texts that name the same N, so each rewrite is a
// few kilobytes and a mix of two rewrites would show.
#include "platform/registry/Registry.h"

#include <cstdio>
#include <string>

using namespace platform::registry;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: registry_writer STORE\n");
        return 2;
    }
    auto registry = Registry::at(argv[1], Root::LocalMachine);
    // Counts on from what an earlier (killed) writer left.
    auto last = registry.read_value("SOFTWARE\\Crash", "counter");
    if (last.is_error())
        return 1;
    std::uint32_t first = last.value() ? last.value()->dword + 1 : 1;
    std::string const padding(60, 'x');
    for (std::uint32_t counter = first;; ++counter) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", counter);
        std::string text = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Crash]\r\n\"counter\"=dword:" + std::string(hex)
            + "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Crash\\Pad]\r\n";
        for (int i = 0; i < 64; ++i)
            text += "\"v" + std::to_string(i) + "\"=\"" + std::to_string(counter) + " " + padding + "\"\r\n";
        if (registry.import_text(text).is_error())
            return 1;
    }
}
