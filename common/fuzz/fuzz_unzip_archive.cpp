// Any bytes as an archive file for the extractor: it must return, never crash,
// and never create anything outside the destination, whatever the names in
// the (damaged) directory say.
#include "platform/zip/Unzip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static fs::path const base = fs::temp_directory_path() / ("morvane-fuzz-unzip-" + std::to_string(::getpid()));
    static fs::path const dest = base / "a" / "b" / "out";
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base, ec);
    fs::path archive = base / "in.zip";
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<char const*>(data), std::streamsize(size));

    platform::zip::Options options;
    options.zip_file_name = archive.string();
    options.extract_dir = dest.string();
    platform::zip::UserFunctions functions;
    functions.password = [](char* buffer, int, std::string_view, std::string_view) { buffer[0] = 'x'; return 0; };
    platform::zip::Wiz_SingleEntryUnzip({}, {}, options, functions);
    options.test_zip = 1;
    platform::zip::Wiz_SingleEntryUnzip({}, {}, options, functions);

    // Only the archive and the path down to the destination may exist above it.
    for (auto const& [folder, allowed] : { std::pair { base, std::string("a") }, { base / "a", std::string("b") }, { base / "a" / "b", std::string("out") } })
        for (auto const& entry : fs::directory_iterator(folder, ec))
            if (entry.path().filename() != allowed && entry.path() != archive)
                std::abort();
    fs::remove_all(base, ec);
    return 0;
}
