// A read of one value through the whole path a helper takes: shared lock,
// read of the store file, parse (skipped when the bytes are those already
// parsed), look-up. Stores of three sizes: the kit's own (the installation
// key, the uninstall entry, the services: some 25 values), a crowded one of
// about 200 values, and one of 100 000 entries (10 000 keys of 10 values),
// for which a whole command of the registry tool is timed too (goal: at most
// 0.5 s each, process start to end).
#include "platform/registry/Registry.h"
#include "platform/registry/Store.h"

#include "platform/sys/Process.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace platform::registry;

namespace {

struct Store {
    std::string folder;
    std::string path;
    std::string bytes;
    explicit Store(int other_keys)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = folder + "/hklm-32.reg";
        std::string text = "REGEDIT4\r\n\r\n";
        for (int k = 0; k < other_keys; ++k) {
            text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor" + std::to_string(k) + "\\Product]\r\n";
            for (int v = 0; v < 10; ++v)
                text += "\"Value" + std::to_string(v) + "\"=\"some text of a usual length " + std::to_string(v) + "\"\r\n";
            text += "\r\n";
        }
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla]\r\n\"Installation\"=\"/opt/Web/\"\r\n"
                "\"Domain\"=\"school.gr\"\r\n\"IP\"=\"192.168.1.250\"\r\n\"restoreServices\"=dword:00000001\r\n"
                "\"PHPRC\"=hex(2):2f,6f,70,74,2f,57,65,62,2f,70,68,70,00\r\n\r\n";
        auto r = Registry::at(path, Root::LocalMachine);
        if (r.import_text(text).is_error())
            std::abort();
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~Store() { std::filesystem::remove_all(folder); }
};

// state.range(0): other keys of 10 values each beside the kit's key.
Store& store(int other_keys)
{
    static std::map<int, std::unique_ptr<Store>> stores;
    auto& s = stores[other_keys];
    if (!s)
        s = std::make_unique<Store>(other_keys);
    return *s;
}

void BM_RegistryRead(benchmark::State& state)
{
    auto r = Registry::at(store(state.range(0)).path, Root::LocalMachine);
    for (auto _ : state) {
        auto value = r.read_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "Domain");
        if (value.is_error() || !value.value())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(value);
    }
    state.counters["store_bytes"] = static_cast<double>(store(state.range(0)).bytes.size());
}
BENCHMARK(BM_RegistryRead)->Arg(2)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The first read in a process, or the first after another process changed
// the store, also parses the whole file: that parse alone.
void BM_StoreParse(benchmark::State& state)
{
    std::string const& bytes = store(state.range(0)).bytes;
    for (auto _ : state) {
        Key tree;
        if (parse_reg(bytes, Root::LocalMachine, tree).is_error())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_StoreParse)->Arg(2)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);

// For scale: one locked, fsynced, atomic rewrite.
void BM_RegistryWrite(benchmark::State& state)
{
    auto r = Registry::at(store(state.range(0)).path, Root::LocalMachine);
    std::uint32_t n = 0;
    for (auto _ : state) {
        if (r.set_value("SOFTWARE\\Veltrano\\MorvaneJoomla", "counter", Value::number(++n), Registry::CreateKey::Yes).is_error())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_RegistryWrite)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Whole commands of morvane-reg on the store, each a process of its own: a
// value looked up, a value added (lock, parse, change, fsynced rewrite), the
// whole store listed (to /dev/null).
void BM_RegToolCommand(benchmark::State& state, std::vector<std::string> args)
{
    Store& s = store(static_cast<int>(state.range(0)));
    std::string const root = s.folder + "/root";
    std::filesystem::create_directories(root + "/var/lib/morvane/registry");
    std::filesystem::copy_file(s.path, root + "/var/lib/morvane/registry/hklm-32.reg",
        std::filesystem::copy_options::overwrite_existing);
    platform::sys::SpawnOptions options;
    options.output = platform::sys::SpawnOptions::Output::Null;
    options.extra_environment = { { "KIT_SYSROOT", root } };
    args.insert(args.begin(), MORVANE_REG);
    for (auto _ : state) {
        auto ran = platform::sys::run_and_capture(args, std::chrono::seconds(30), options);
        if (ran.is_error() || ran.value().exit_code != 0)
            state.SkipWithError("the command failed");
    }
}
BENCHMARK_CAPTURE(BM_RegToolCommand, query_value, { "query", "HKLM\\SOFTWARE\\Veltrano\\MorvaneJoomla", "/v", "Domain" })
    ->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RegToolCommand, add_value, { "add", "HKLM\\SOFTWARE\\Veltrano\\MorvaneJoomla", "/v", "n", "/d", "1", "/f" })
    ->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RegToolCommand, query_all, { "query", "HKLM\\SOFTWARE", "/s" })
    ->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}

BENCHMARK_MAIN();
