#pragma once

// base.zip into a new site's folder, with its progress as text (the front
// end shows it in its splash window, the site service streams it).

#include <functional>
#include <string>

namespace siteArchive {

// Whole percent of done in total; 0 when total is not positive.
int fUnzipPercent(long done, long total);
// "Εξαγωγή αρχείων <label> (<percent>%)".
std::string fUnzipProgressText(std::string const& label, long done, long total);

// Unpacks the archive with its stored folders into `folder` (made with its
// parents), calling `show` with the progress text every 100 entries. Failed
// when the archive is missing or anything failed; NoRoom when the folder's
// disk took no more.
enum class Unpacked { Done, Failed, NoRoom };
Unpacked fUnpack(std::string const& zipPath, std::string const& folder, std::string const& label,
    std::function<void(std::string const&)> const& show);

}
