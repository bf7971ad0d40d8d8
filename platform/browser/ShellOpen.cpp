#include "platform/browser/ShellOpen.h"

#include <gio/gio.h>

namespace platform {

namespace {

// "www.sch.gr" written without its scheme is a web address, as the desktop's
// shell has always taken it, unless a file of that name is there to open.
bool is_bare_web_address(std::string const& target)
{
    return target.size() > 4 && g_ascii_strncasecmp(target.c_str(), "www.", 4) == 0
        && !g_uri_peek_scheme(target.c_str()) && !g_file_test(target.c_str(), G_FILE_TEST_EXISTS);
}

}

ErrorOr<void> shell_open(std::string const& target, ui::ShowCommand)
{
    if (target.empty())
        return Error { 2, "nothing to open" };
    // Addresses stay as they are; paths (absolute or relative to the current
    // folder) become file: addresses.
    std::string address = is_bare_web_address(target) ? "http://" + target : target;
    GFile* file = g_file_new_for_commandline_arg(address.c_str());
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
