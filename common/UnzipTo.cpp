// fUnzipTo, the one extraction call of the rest of the kit. It stands above
// both CGUnzipFiles and modUnzip's archive call, so neither needs the other
// but CGUnzipFiles needs VBUnzip.

#include "common/CGUnzipFiles.h"
#include "common/modGeneral.h"
#include "common/modUnzip.h"

namespace modUnzip {

bool fUnzipTo(std::string const& zipPath, std::string destFolder, bool createFolder)
{
    if (destFolder.empty() || destFolder.back() != '/')
        destFolder += '/';
    if (zipPath.empty() || !modGeneral::fFileExists(zipPath))
        return false;
    if (!modGeneral::fFolderExists(destFolder)) {
        if (!createFolder)
            return false;
        modGeneral::CreateFolderPath(destFolder);
        if (!modGeneral::fFolderExists(destFolder))
            return false;
    }
    CGUnzipFiles unzip;
    unzip.set_ZipFileName(zipPath);
    unzip.set_ExtractDir(destFolder);
    unzip.set_HonorDirectories(true);
    auto result = unzip.Unzip({}, {});
    return !result.is_error() && result.value() == 0;
}

}
