#include "installer/modInstaller.h"
#include "common/modGeneral.h"
#include "platform/sys/Files.h"

namespace modInstaller {

bool fEnsurePrivateFolder()
{
    if (PrivateFolder.empty())
        return false;
    std::string parent = PrivateFolder.substr(0, PrivateFolder.find_last_of('/', PrivateFolder.size() - 2));
    modGeneral::CreateFolderPath(parent);
    return !platform::sys::make_private_folder(PrivateFolder).is_error();
}

}
