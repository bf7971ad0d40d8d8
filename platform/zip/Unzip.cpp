// The extractor over libzip. Every file is written beneath one open handle of
// the destination folder: each folder level is opened with O_NOFOLLOW, files
// are written to a temporary name in their folder and renamed into place, so
// neither a crafted entry name nor a symbolic link already lying in the
// destination can make a write land outside it, and a damaged entry never
// replaces a good file with half of itself.

#include "platform/zip/Unzip.h"
#include "platform/sys/Files.h"
#include "platform/sys/Folders.h"
#include "platform/sys/Library.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <optional>
#include <type_traits>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform::zip {

namespace sys = platform::sys;

namespace {

// libzip is loaded on the first extraction, not with the program: the
// installer's first frame and the programs that never unpack need none of
// it (with its compression and crypto libraries some 2 ms of every start).
// It stays loaded to the end.
struct Zip {
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_error_init) error_init = nullptr;
    decltype(&zip_source_file_create) source_file_create = nullptr;
    decltype(&zip_open_from_source) open_from_source = nullptr;
    decltype(&zip_source_free) source_free = nullptr;
    decltype(&zip_open) open = nullptr;
    decltype(&zip_error_set) error_set = nullptr;
    decltype(&zip_error_fini) error_fini = nullptr;
    decltype(&zip_error_code_zip) error_code_zip = nullptr;
    decltype(&zip_error_strerror) error_strerror = nullptr;
    decltype(&zip_compression_method_supported) compression_method_supported = nullptr;
    decltype(&zip_fopen_index) fopen_index = nullptr;
    decltype(&zip_strerror) strerror = nullptr;
    decltype(&zip_encryption_method_supported) encryption_method_supported = nullptr;
    decltype(&zip_fopen_index_encrypted) fopen_index_encrypted = nullptr;
    decltype(&zip_get_error) get_error = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_file_strerror) file_strerror = nullptr;
    decltype(&zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    decltype(&zip_get_num_entries) get_num_entries = nullptr;
    decltype(&zip_stat_index) stat_index = nullptr;
    decltype(&zip_get_archive_comment) get_archive_comment = nullptr;
    decltype(&zip_libzip_version) libzip_version = nullptr;
};

// The library's functions, loaded once; nullptr when it cannot be loaded.
Zip const* zip_library()
{
    static Zip const* loaded = []() -> Zip const* {
        auto library = sys::Library::load("libzip.so.4");
        if (library.is_error())
            return nullptr;
        static auto& kept = *new sys::Library(library.release_value());
        auto* api = new Zip;
        bool complete = true;
        auto bind = [&](auto& function, char const* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(kept.symbol(name));
            complete = complete && function;
        };
        bind(api->discard, "zip_discard");
        bind(api->error_init, "zip_error_init");
        bind(api->source_file_create, "zip_source_file_create");
        bind(api->open_from_source, "zip_open_from_source");
        bind(api->source_free, "zip_source_free");
        bind(api->open, "zip_open");
        bind(api->error_set, "zip_error_set");
        bind(api->error_fini, "zip_error_fini");
        bind(api->error_code_zip, "zip_error_code_zip");
        bind(api->error_strerror, "zip_error_strerror");
        bind(api->compression_method_supported, "zip_compression_method_supported");
        bind(api->fopen_index, "zip_fopen_index");
        bind(api->strerror, "zip_strerror");
        bind(api->encryption_method_supported, "zip_encryption_method_supported");
        bind(api->fopen_index_encrypted, "zip_fopen_index_encrypted");
        bind(api->get_error, "zip_get_error");
        bind(api->fread, "zip_fread");
        bind(api->file_strerror, "zip_file_strerror");
        bind(api->file_get_external_attributes, "zip_file_get_external_attributes");
        bind(api->fclose, "zip_fclose");
        bind(api->get_num_entries, "zip_get_num_entries");
        bind(api->stat_index, "zip_stat_index");
        bind(api->get_archive_comment, "zip_get_archive_comment");
        bind(api->libzip_version, "zip_libzip_version");
        return complete ? api : nullptr;
    }();
    return loaded;
}

// Only called once an extraction has found the library.
Zip const& lib() { return *zip_library(); }

constexpr char const* kVersionDate = "24-Dec-2026";


uint32_t read_le32(unsigned char const* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t read_le16(unsigned char const* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t read_le64(unsigned char const* p) { return uint64_t(read_le32(p)) | uint64_t(read_le32(p + 4)) << 32; }

// The folder levels of an entry name under the destination (backslashes
// count as separators: archives made on Windows). None when the name would
// leave the destination.
std::optional<std::vector<std::string>> safe_components(std::string const& name, bool space_to_underscore)
{
    auto levels = sys::levels_inside_folder(name);
    if (levels && space_to_underscore) {
        for (auto& level : *levels)
            std::replace(level.begin(), level.end(), ' ', '_');
    }
    return levels;
}

std::string method_name(int32_t method)
{
    switch (method) {
    case ZIP_CM_STORE: return "Stored";
    case ZIP_CM_DEFLATE: return "Defl:N";
    case ZIP_CM_DEFLATE64: return "Def64";
    case ZIP_CM_BZIP2: return "BZip2";
#ifdef ZIP_CM_LZMA
    case ZIP_CM_LZMA: return "LZMA";
#endif
#ifdef ZIP_CM_XZ
    case ZIP_CM_XZ: return "XZ";
#endif
#ifdef ZIP_CM_ZSTD
    case ZIP_CM_ZSTD: return "ZStd";
#endif
    default: return "Unk:" + std::to_string(method);
    }
}

// The result of a run is its worst outcome; a warning yields to anything worse.
void note(int32_t& result, int32_t code)
{
    if (code != Ok && (result == Ok || result == Warning))
        result = code;
}

class Extraction {
public:
    Extraction(Options const& options, UserFunctions& functions, std::vector<std::string> const& include,
        std::vector<std::string> const& exclude)
        : m_options(options)
        , m_functions(functions)
        , m_include(include)
        , m_exclude(exclude)
    {
    }

    ~Extraction()
    {
        if (m_archive)
            lib().discard(m_archive);
    }

    int32_t run();

private:
    void print(std::string const& text)
    {
        if (m_functions.print)
            m_functions.print(text.data(), text.size());
    }
    void inform(std::string const& text)
    {
        if (m_options.message_level < 2)
            print(text);
    }
    void complain(std::string const& text) { print(text); }

    int32_t open_archive();
    bool wanted(std::string const& name) const;
    int32_t handle_entry(zip_uint64_t index, zip_stat_t const&, std::string const& name);
    int open_folder(std::vector<std::string> const& parts, size_t count, int32_t& code);
    zip_file_t* open_entry(zip_uint64_t index, zip_stat_t const&, std::string const& name, int32_t& code);
    int32_t copy_entry(zip_file_t*, zip_stat_t const&, std::string const& name, int out_fd);
    int32_t check_free_space(std::string const& dir);
    void report_entry(zip_stat_t const&, std::string const& name);

    Options const& m_options;
    UserFunctions& m_functions;
    std::vector<std::string> const& m_include;
    std::vector<std::string> const& m_exclude;
    zip_t* m_archive = nullptr;
    std::optional<sys::OpenFolder> m_root;
    std::string m_cached_key;
    std::optional<sys::OpenFolder> m_cached_folder;
    bool m_replace_all = false;
    bool m_replace_none = false;
    std::string m_password;
    bool m_have_password = false;
};

int32_t Extraction::open_archive()
{
    struct stat st {};
    if (::stat(m_options.zip_file_name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        complain("cannot find or open " + m_options.zip_file_name + "\n");
        return NoZip;
    }
    int64_t offset = find_payload_offset(m_options.zip_file_name);
    zip_error_t error;
    lib().error_init(&error);
    if (offset > 0) {
        // A program stub in front: open at the payload so libzip's offsets match.
        zip_source_t* source = lib().source_file_create(m_options.zip_file_name.c_str(), zip_uint64_t(offset), -1, &error);
        if (source) {
            m_archive = lib().open_from_source(source, ZIP_RDONLY, &error);
            if (!m_archive)
                lib().source_free(source);
        }
    }
    if (!m_archive) {
        int code = 0;
        m_archive = lib().open(m_options.zip_file_name.c_str(), ZIP_RDONLY, &code);
        if (!m_archive)
            lib().error_set(&error, code, errno);
    }
    if (m_archive) {
        lib().error_fini(&error);
        return Ok;
    }
    int code = lib().error_code_zip(&error);
    complain(m_options.zip_file_name + ": " + lib().error_strerror(&error) + "\n");
    lib().error_fini(&error);
    switch (code) {
    case ZIP_ER_MEMORY: return NoMemory;
    case ZIP_ER_NOENT:
    case ZIP_ER_NOZIP:
    case ZIP_ER_OPEN: return NoZip;
    case ZIP_ER_EOF: return UnexpectedEof;
    default: return BadError;
    }
}

bool Extraction::wanted(std::string const& name) const
{
    int flags = m_options.case_insensitive ? FNM_CASEFOLD : 0;
    auto matches = [&](std::vector<std::string> const& patterns) {
        return std::any_of(patterns.begin(), patterns.end(),
            [&](std::string const& pattern) { return ::fnmatch(pattern.c_str(), name.c_str(), flags) == 0; });
    };
    if (!m_include.empty() && !matches(m_include))
        return false;
    return !matches(m_exclude);
}

// Opens (creating as needed) the first `count` levels of parts beneath the
// destination, refusing to pass through a symbolic link. Returns a handle that
// stays owned by the extraction, or -1.
int Extraction::open_folder(std::vector<std::string> const& parts, size_t count, int32_t& code)
{
    if (count == 0)
        return m_root->fd();
    std::string key;
    for (size_t i = 0; i < count; ++i)
        key += parts[i] + '/';
    if (m_cached_folder && key == m_cached_key)
        return m_cached_folder->fd();
    m_cached_folder.reset();
    m_cached_key.clear();
    auto folder = m_root->open_levels(parts, count, sys::Links::Refuse);
    if (folder.is_error()) {
        int error = folder.error().code;
        if (error == ELOOP || error == ENOTDIR) {
            complain("refused: " + key + " passes through a link or a file\n");
            code = Error;
        } else {
            complain("cannot create folder " + key + ": " + std::strerror(error) + "\n");
            code = DiskError;
        }
        return -1;
    }
    m_cached_folder.emplace(folder.release_value());
    m_cached_key = key;
    return m_cached_folder->fd();
}

zip_file_t* Extraction::open_entry(zip_uint64_t index, zip_stat_t const& st, std::string const& name, int32_t& code)
{
    bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !lib().compression_method_supported(st.comp_method, 0)) {
        complain(name + ": compression method " + method_name(st.comp_method) + " not supported\n");
        code = Unsupported;
        return nullptr;
    }
    if (!encrypted) {
        zip_file_t* file = lib().fopen_index(m_archive, index, 0);
        if (!file) {
            complain(name + ": " + lib().strerror(m_archive) + "\n");
            code = Error;
        }
        return file;
    }
    if (!lib().encryption_method_supported(st.encryption_method, 0)) {
        complain(name + ": encryption method not supported\n");
        code = Unsupported;
        return nullptr;
    }
    // The last good password is tried first, then the user is asked (three tries).
    int asked = 0;
    for (int attempt = 0; attempt < 4 && asked <= 3; ++attempt) {
        if (attempt > 0 || !m_have_password) {
            if (asked == 3)
                break;
            ++asked;
            if (!m_functions.password) {
                code = attempt > 0 ? BadPassword : Warning;
                complain(name + ": skipped, no password\n");
                return nullptr;
            }
            char buffer[81] = {};
            std::string prompt = name + " password: ";
            if (m_functions.password(buffer, sizeof buffer, prompt, name) != 0) {
                code = attempt > 0 ? BadPassword : Warning;
                complain(name + ": skipped, no password\n");
                return nullptr;
            }
            buffer[sizeof buffer - 1] = 0;
            m_password = buffer;
            m_have_password = true;
        }
        zip_file_t* file = lib().fopen_index_encrypted(m_archive, index, 0, m_password.c_str());
        if (file)
            return file;
        if (lib().error_code_zip(lib().get_error(m_archive)) != ZIP_ER_WRONGPASSWD) {
            complain(name + ": " + lib().strerror(m_archive) + "\n");
            code = Error;
            return nullptr;
        }
        // The next pass asks again.
        m_have_password = false;
    }
    complain(name + ": incorrect password\n");
    code = BadPassword;
    return nullptr;
}

// Copies an entry's data to out_fd (or to the print callback when out_fd is
// -1); reading to the end lets libzip check the CRC.
int32_t Extraction::copy_entry(zip_file_t* file, zip_stat_t const& st, std::string const& name, int out_fd)
{
    static thread_local std::vector<char> buffer(1 << 16);
    uint64_t copied = 0;
    for (;;) {
        zip_int64_t got = lib().fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            complain(name + ": " + lib().file_strerror(file) + "\n");
            return Error;
        }
        if (got == 0)
            return Ok;
        // The free space was measured against the announced sizes: an entry
        // that unpacks to more than its own announcement goes no further.
        copied += uint64_t(got);
        if ((st.valid & ZIP_STAT_SIZE) && copied > st.size) {
            complain(name + ": holds more data than the archive announces for it\n");
            return Error;
        }
        if (out_fd < 0) {
            if (m_functions.print)
                m_functions.print(buffer.data(), static_cast<unsigned long>(got));
            continue;
        }
        char const* p = buffer.data();
        zip_int64_t left = got;
        while (left > 0) {
            ssize_t wrote = ::write(out_fd, p, size_t(left));
            if (wrote < 0) {
                if (errno == EINTR)
                    continue;
                complain(name + ": write failed: " + std::strerror(errno) + "\n");
                return DiskError;
            }
            p += wrote;
            left -= wrote;
        }
    }
}

void Extraction::report_entry(zip_stat_t const& st, std::string const& name)
{
    if (!m_functions.message)
        return;
    EntryInfo info;
    info.size = st.size;
    info.compressed_size = st.comp_size;
    if (st.size > 0 && st.comp_size <= st.size)
        info.factor = unsigned((st.size - st.comp_size) * 100 / st.size);
    struct tm local {};
    time_t when = st.mtime;
    if (localtime_r(&when, &local)) {
        info.month = unsigned(local.tm_mon + 1);
        info.day = unsigned(local.tm_mday);
        info.year = unsigned((local.tm_year + 1900) % 100);
        info.hour = unsigned(local.tm_hour);
        info.minute = unsigned(local.tm_min);
    }
    info.name = name;
    info.method = method_name(st.comp_method);
    info.crc = st.crc;
    info.encrypted = (st.encryption_method != ZIP_EM_NONE) ? 'E' : ' ';
    m_functions.message(info);
}

int32_t Extraction::handle_entry(zip_uint64_t index, zip_stat_t const& st, std::string const& name)
{
    if (m_functions.service && m_functions.service(name, static_cast<unsigned long>(st.size)) != 0)
        return Cancelled;
    report_entry(st, name);
    if (m_options.extract_list || m_options.verbose)
        return Ok;

    bool is_folder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    auto parts = safe_components(name, m_options.space_to_underscore);
    if (!parts || (parts->empty() && !is_folder)) {
        complain("refused: " + name + " (the name leaves the destination)\n");
        return Error;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    lib().file_get_external_attributes(m_archive, index, 0, &opsys, &attributes);
    mode_t unix_mode = (opsys == ZIP_OPSYS_UNIX) ? mode_t(attributes >> 16) : 0;
    if (S_ISLNK(unix_mode)) {
        complain("refused: " + name + " (symbolic link)\n");
        return Error;
    }

    if (m_options.test_zip || m_options.write_to_stdout) {
        if (is_folder)
            return Ok;
        int32_t code = Ok;
        zip_file_t* file = open_entry(index, st, name, code);
        if (!file)
            return code;
        code = copy_entry(file, st, name, -1);
        lib().fclose(file);
        if (m_options.test_zip && code == Ok)
            inform("    testing: " + name + "   OK\n");
        return code;
    }

    if (is_folder) {
        if (!m_options.honor_directories)
            return Ok;
        int32_t code = Ok;
        if (open_folder(*parts, parts->size(), code) < 0)
            return code;
        inform("   creating: " + name + "\n");
        return Ok;
    }

    size_t folder_levels = m_options.honor_directories ? parts->size() - 1 : 0;
    std::string const& leaf = parts->back();
    int32_t code = Ok;
    int folder = open_folder(*parts, folder_levels, code);
    if (folder < 0)
        return code;

    // Overwriting without conditions needs no look at the old file: the rename
    // below replaces it (and fails on a folder in the way).
    bool look = !m_options.overwrite_files || m_options.extract_newer || m_options.extract_only_newer;
    struct stat existing {};
    bool exists = look && ::fstatat(folder, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        complain(name + ": a folder of that name is in the way\n");
        return Error;
    }
    if (m_options.extract_newer && !exists)
        return Ok; // freshening touches existing files only
    if (exists && (m_options.extract_newer || m_options.extract_only_newer) && st.mtime <= existing.st_mtime)
        return Ok;
    if (exists && !m_options.overwrite_files && !m_replace_all) {
        if (m_replace_none || !m_options.prompt_to_overwrite || !m_functions.replace)
            return Ok;
        int answer = m_functions.replace(name);
        if (answer == ReplaceAll)
            m_replace_all = true;
        else if (answer == ReplaceNone) {
            m_replace_none = true;
            return Ok;
        } else if (answer != ReplaceYes)
            return Ok;
    }

    zip_file_t* file = open_entry(index, st, name, code);
    if (!file)
        return code;

    // The stored read and run bits; never writable by group or others (the
    // writer sets the mode exactly, with no umask to take them away).
    mode_t mode = (unix_mode & 0777) ? (unix_mode & 0755) : 0644;
    auto out = sys::AtomicFile::create_at(folder, leaf, mode);
    if (out.is_error()) {
        lib().fclose(file);
        complain(name + ": cannot create: " + out.error().message + "\n");
        return DiskError;
    }
    code = copy_entry(file, st, name, out.value().fd());
    lib().fclose(file);
    if (code == Ok && (st.valid & ZIP_STAT_MTIME)) {
        struct timespec times[2] = { { st.mtime, 0 }, { st.mtime, 0 } };
        ::futimens(out.value().fd(), times);
    }
    if (code != Ok)
        return code; // the temporary file goes with `out`
    if (auto committed = out.value().commit(sys::Durability::NoSync); committed.is_error()) {
        int error = committed.error().code;
        if (error == EISDIR || error == ENOTEMPTY || error == EEXIST) {
            complain(name + ": a folder of that name is in the way\n");
            return Error;
        }
        complain(name + ": cannot replace: " + std::strerror(error) + "\n");
        return DiskError;
    }
    inform(std::string(st.comp_method == ZIP_CM_STORE ? " extracting: " : "  inflating: ") + name + "\n");
    return Ok;
}

// Refuses, before anything is written, an archive whose announced contents
// (the entries this run would write) do not fit the free space of the
// destination's file system with a margin: every entry rounded up to a whole
// block, plus 1 MiB or 1 % of the total, whichever is more. Without the check
// an archive that announces more than the disk holds fills it.
int32_t Extraction::check_free_space(std::string const& dir)
{
    uint64_t bytes = 0;
    uint64_t files = 0;
    zip_int64_t const count = lib().get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (lib().stat_index(m_archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !wanted(st.name))
            continue;
        ++files;
        if (st.valid & ZIP_STAT_SIZE)
            bytes += st.size;
    }
    // The destination may not exist yet: its nearest existing folder tells the file system.
    std::filesystem::path probe = std::filesystem::absolute(dir);
    struct statvfs fs {};
    while (::statvfs(probe.c_str(), &fs) != 0) {
        if (!probe.has_relative_path())
            return Ok; // nothing to measure: the writes will tell
        probe = probe.parent_path();
    }
    uint64_t const block = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    uint64_t const free_bytes = uint64_t(fs.f_bavail) * block;
    uint64_t const needed = bytes + files * block + std::max<uint64_t>(1 << 20, bytes / 100);
    bool const inodes_short = fs.f_files > 0 && files > uint64_t(fs.f_favail);
    if (needed <= free_bytes && !inodes_short)
        return Ok;
    complain("not enough free space in " + dir + ": the archive unpacks to " + std::to_string(bytes) + " bytes in "
        + std::to_string(files) + " entries, and only " + std::to_string(free_bytes) + " bytes"
        + (inodes_short ? " and " + std::to_string(fs.f_favail) + " file entries" : std::string())
        + " are free; nothing was extracted\n");
    return DiskError;
}

int32_t Extraction::run()
{
    if (m_options.zip_file_name.empty())
        return BadParameter;
    if (!zip_library()) {
        complain("cannot load libzip.so.4\n");
        return Unsupported;
    }
    if (int32_t code = open_archive(); code != Ok)
        return code;

    zip_int64_t count = lib().get_num_entries(m_archive, 0);
    if (count < 0)
        return BadError;

    m_functions.number_of_members = uint32_t(count);
    m_functions.total_size = 0;
    m_functions.total_size_compressed = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (lib().stat_index(m_archive, zip_uint64_t(i), 0, &st) == 0) {
            m_functions.total_size += st.size;
            m_functions.total_size_compressed += st.comp_size;
        }
    }
    m_functions.compression_factor = m_functions.total_size > 0 && m_functions.total_size_compressed <= m_functions.total_size
        ? int32_t((m_functions.total_size - m_functions.total_size_compressed) * 100 / m_functions.total_size)
        : 0;
    int comment_length = 0;
    char const* comment = lib().get_archive_comment(m_archive, &comment_length, 0);
    m_functions.comment_length = uint16_t(comment ? comment_length : 0);
    if (m_options.display_comment && comment && comment_length > 0)
        print(std::string(comment, size_t(comment_length)) + "\n");

    bool writes = !m_options.extract_list && !m_options.verbose && !m_options.test_zip && !m_options.write_to_stdout;
    if (writes) {
        std::string dir = m_options.extract_dir.empty() ? std::string(".") : m_options.extract_dir;
        // Refused before anything is written, the folder itself included.
        if (int32_t code = check_free_space(dir); code != Ok)
            return code;
        auto root = sys::OpenFolder::make(dir);
        if (root.is_error()) {
            complain("cannot create folder " + dir + "\n");
            return DiskError;
        }
        m_root.emplace(root.release_value());
    }

    int32_t result = Ok;
    bool matched = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (lib().stat_index(m_archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            complain("entry " + std::to_string(i) + ": " + lib().strerror(m_archive) + "\n");
            note(result, Error);
            continue;
        }
        std::string name = st.name;
        if (!wanted(name))
            continue;
        matched = true;
        int32_t code = handle_entry(zip_uint64_t(i), st, name);
        if (code == Cancelled)
            return Cancelled;
        note(result, code);
    }
    if (!m_include.empty() && !matched)
        note(result, NoFilesFound);
    return result;
}

}

int64_t find_payload_offset(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    in.seekg(0, std::ios::end);
    int64_t size = in.tellg();
    if (size < 22)
        return -1;
    // The end record is in the last 22 + 65535 bytes (a comment of up to 64 KiB).
    int64_t tail = std::min<int64_t>(size, 22 + 65535 + 20);
    std::vector<unsigned char> bytes(static_cast<size_t>(tail));
    in.seekg(size - tail);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), tail))
        return -1;
    for (int64_t at = tail - 22; at >= 0; --at) {
        unsigned char const* p = bytes.data() + at;
        if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6)
            continue;
        if (at + 22 + read_le16(p + 20) > tail)
            continue;
        int64_t eocd = size - tail + at;
        uint64_t cd_size = read_le32(p + 12);
        uint64_t cd_offset = read_le32(p + 16);
        int64_t cd_end = eocd;
        if ((cd_size == 0xFFFFFFFF || cd_offset == 0xFFFFFFFF) && at >= 20) {
            unsigned char const* locator = p - 20;
            if (locator[0] == 'P' && locator[1] == 'K' && locator[2] == 6 && locator[3] == 7) {
                // Zip64: the record sits just before its locator.
                int64_t record = eocd - 20 - 56;
                if (record >= 0 && record >= size - tail) {
                    unsigned char const* r = bytes.data() + (record - (size - tail));
                    if (r[0] == 'P' && r[1] == 'K' && r[2] == 6 && r[3] == 6) {
                        cd_size = read_le64(r + 40);
                        cd_offset = read_le64(r + 48);
                        cd_end = record;
                    }
                }
            }
        }
        int64_t offset = cd_end - int64_t(cd_size) - int64_t(cd_offset);
        return offset > 0 ? offset : 0;
    }
    return -1;
}

int32_t UzpVersion2(VersionRecord& version)
{
    if (version.structlen != sizeof(VersionRecord))
        return BadParameter;
    version.flag = 0;
    std::memset(version.betalevel, 0, sizeof version.betalevel);
    std::snprintf(version.date, sizeof version.date, "%s", kVersionDate);
    std::snprintf(version.zlib_version, sizeof version.zlib_version, "%s", zip_library() ? lib().libzip_version() : "");
    version.unzip[0] = 6;
    version.unzip[1] = 0;
    version.unzip[2] = 0;
    version.zipinfo[0] = 3;
    version.zipinfo[1] = 0;
    version.windll[0] = 6;
    version.windll[1] = 0;
    return Ok;
}

int32_t Wiz_SingleEntryUnzip(std::vector<std::string> const& include, std::vector<std::string> const& exclude,
    Options const& options, UserFunctions& functions)
{
    Extraction extraction(options, functions, include, exclude);
    return extraction.run();
}

}
