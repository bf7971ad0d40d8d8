// students: the front-end package. A copy of this small program with a ZIP
// archive appended (the front end, base.zip, data.dat and the Games folder);
// "students -s2 -d FOLDER" unpacks it silently into FOLDER.

#include "common/modUnzip.h"
#include "platform/sys/Process.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    bool silent = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "-s2")
            silent = true;
        else if (argument == "-d" && i + 1 < argc)
            folder = argv[++i];
        else if (argument.rfind("-d", 0) == 0 && argument.size() > 2)
            folder = argument.substr(2);
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: students [-s2] -d FOLDER\n");
        return 2;
    }
    if (folder.back() != '/')
        folder += '/';
    modUnzip::UnzipTotal = 0; // no progress window
    bool ok = modUnzip::fUnzipTo(platform::sys::program_path(), folder, true);
    if (!silent)
        std::printf(ok ? "unpacked into %s\n" : "could not unpack into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
