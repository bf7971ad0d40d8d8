// The store reader takes any bytes: it parses or reports, never crashes. What
// it accepts, the writer writes back, and that text parses to the same store.
#include "platform/registry/Store.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace platform::registry;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    for (auto mode : { ParseMode::Store, ParseMode::Import }) {
        Key tree;
        if (parse_reg(bytes, Root::LocalMachine, tree, mode).is_error())
            continue;
        std::string const written = write_reg(tree, Root::LocalMachine, {});
        Key again;
        if (parse_reg(written, Root::LocalMachine, again, ParseMode::Store).is_error())
            std::abort();
        if (write_reg(again, Root::LocalMachine, {}) != written)
            std::abort();
    }
    return 0;
}
