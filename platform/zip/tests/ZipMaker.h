#pragma once

// Builds small archives for the tests with libzip, including the hostile ones
// (names leaving the folder, symbolic links) that the zip command will not make.

#include <zip.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace ziptest {

struct Entry {
    std::string name;
    std::string data;
    enum class Kind { File, Folder, Symlink } kind = Kind::File;
    unsigned mode = 0644;
    bool stored = false;
};

inline bool make_zip(std::string const& path, std::vector<Entry> const& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (auto const& entry : entries) {
        zip_int64_t index;
        if (entry.kind == Entry::Kind::Folder) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(archive);
            return false;
        }
        unsigned type = entry.kind == Entry::Kind::Symlink ? S_IFLNK : entry.kind == Entry::Kind::Folder ? S_IFDIR : S_IFREG;
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t((type | entry.mode) << 16));
        if (entry.stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0;
}

}
