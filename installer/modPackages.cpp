#include "installer/modPackages.h"
#include "common/modGeneral.h"
#include "common/modUnzip.h"
#include "installer/modInstaller.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"

namespace modPackages {

using namespace modGeneral;

bool InstallPackageQuietly(std::string const& archive)
{
    if (!fFileExists(archive) || !modInstaller::fEnsurePrivateFolder())
        return false;
    std::string const scratch = modInstaller::PrivateFolder + "package-" + std::to_string(platform::sys::current_process_id()) + "/";
    DeleteFolder(scratch);
    long const saved_total = modUnzip::UnzipTotal;
    modUnzip::UnzipTotal = 0; // no progress for a helper package
    bool ok = modUnzip::fUnzipTo(archive, scratch, true);
    modUnzip::UnzipTotal = saved_total;
    if (ok) {
        std::vector<std::string> const argv { scratch + "install" };
        auto run = platform::sys::run_and_capture(argv, std::chrono::minutes(5));
        ok = !run.is_error() && run.value().exit_code == 0;
    }
    DeleteFolder(scratch);
    return ok;
}

bool CopyFile(std::string const& from, std::string const& to)
{
    return !platform::sys::copy_file(from, to).is_error();
}

}
