#include "platform/browser/ShellOpen.h"

#include <gio/gio.h>

namespace platform {

ErrorOr<void> shell_open(std::string const& target, ui::ShowCommand)
{
    if (target.empty())
        return Error { 2, "nothing to open" };
    // Addresses stay as they are; paths (absolute or relative to the current
    // folder) become file: addresses.
    GFile* file = g_file_new_for_commandline_arg(target.c_str());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    GError* error = nullptr;
    gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    g_free(uri);
    if (!launched) {
        Error result { error ? error->code : 1, error && error->message ? error->message : "could not open" };
        if (error)
            g_error_free(error);
        return result;
    }
    return {};
}

}
