#include "site/SiteArchive.h"

#include "platform/zip/Unzip.h"

#include <filesystem>

namespace siteArchive {

namespace zip = platform::zip;

int fUnzipPercent(long done, long total)
{
    if (total <= 0)
        return 0;
    // Whole numbers, so that 29 of 100 is 29 % (29 / 100 * 100 in floating
    // point is 28.999...).
    return int((long long)done * 100 / total);
}

std::string fUnzipProgressText(std::string const& label, long done, long total)
{
    return "Εξαγωγή αρχείων " + label + " (" + std::to_string(fUnzipPercent(done, total)) + "%)";
}

Unpacked fUnpack(std::string const& zipPath, std::string const& folder, std::string const& label,
    std::function<void(std::string const&)> const& show)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(zipPath, error))
        return Unpacked::Failed;
    std::filesystem::create_directories(folder, error);
    if (error == std::errc::no_space_on_device)
        return Unpacked::NoRoom;
    if (!std::filesystem::is_directory(folder, error))
        return Unpacked::Failed;

    zip::Options options;
    options.zip_file_name = zipPath;
    options.extract_dir = folder;
    long total = 0;
    options.extract_list = 1;
    zip::UserFunctions listing;
    listing.message = [&](zip::EntryInfo const&) { ++total; };
    if (zip::Wiz_SingleEntryUnzip({}, {}, options, listing) != zip::Ok)
        return Unpacked::Failed;

    options.extract_list = 0;
    long done = 0;
    constexpr long kStep = 100;
    zip::UserFunctions functions;
    functions.service = [&](std::string_view, unsigned long) {
        if (++done % kStep == 0 && show)
            show(fUnzipProgressText(label, std::min(done, total), total));
        return 0;
    };
    switch (zip::Wiz_SingleEntryUnzip({}, {}, options, functions)) {
    case zip::Ok:
        return Unpacked::Done;
    case zip::DiskError:
        return Unpacked::NoRoom;
    default:
        return Unpacked::Failed;
    }
}

}
