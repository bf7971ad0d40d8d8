#pragma once

// The version a program or library file carries, as "major.minor".
// The kit's own binaries carry it in an ELF note section ".note.morvane.version"
// (owner "Morvane", type 1, descriptor: four little-endian 32-bit numbers
// major, minor, patch, build). A library without that note gives the version
// of its file name, libX.so.M.N (and libX.so.M gives "M.0"). Anything else: "".

#include <string>

namespace platform::sys {

std::string file_version(std::string const& path);

// Embeds the note in a binary that links this object: put
// MORVANE_FILE_VERSION(6, 0, 0, 0) in one .cpp file of the program.
#define MORVANE_FILE_VERSION(major, minor, patch, build)                                          \
    extern "C" {                                                                                  \
    __attribute__((section(".note.morvane.version"), used, aligned(4)))                          \
    const struct { unsigned namesz, descsz, type; char name[8]; unsigned desc[4]; }             \
        morvane_file_version_note = { 8, 16, 1, "Morvane", { major, minor, patch, build } };     \
    }

}
