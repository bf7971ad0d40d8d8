#pragma once

// The kit's archive extractor. It keeps the shape of the classic single-call
// unzip library: an option record, a record of callbacks (print, replace,
// password, message, service) that the extractor calls on the caller's thread,
// and a numeric result code (0 = success).
//
// Entries whose names would leave the destination folder (absolute names,
// "..", drive letters, backslash tricks) and symbolic-link entries are refused:
// nothing is written for them, the rest is extracted, and the result is not 0.
//
// An archive whose announced contents do not fit the destination's free space
// (with a margin: each entry a whole block more, and 1 MiB or 1 % more in all)
// is refused before anything is written, with DiskError and a message through
// the print callback; an entry that unpacks to more than announced is cut off
// and not kept.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::zip {

// Result codes of an extraction.
enum ResultCode : int32_t {
    Ok = 0,
    Warning = 1,           // finished, but some entries were skipped (refused name, no password, no overwrite)
    Error = 2,             // some entries could not be extracted (corrupt data, refused name)
    BadError = 3,          // the archive is badly damaged
    NoMemory = 4,
    NoZip = 9,             // not an archive, or missing
    BadParameter = 10,
    NoFilesFound = 11,     // an include list matched nothing
    DiskError = 50,        // writing to the destination failed, or it has not the room
    UnexpectedEof = 51,    // the archive ends too early
    Cancelled = 80,        // the service callback asked to stop
    Unsupported = 81,      // compression or encryption method not supported
    BadPassword = 82,
};

// Answers of the replace callback.
enum ReplaceAnswer : int {
    ReplaceNo = 100,       // keep this existing file
    ReplaceText = 101,     // (rename: not supported, treated as no)
    ReplaceYes = 102,      // overwrite this file
    ReplaceAll = 103,      // overwrite this and every later file
    ReplaceNone = 104,     // overwrite no file from now on
};

// The option record, in the order the callers fill it. Flags are 0 or 1.
struct Options {
    int32_t extract_only_newer = 0;   // extract only entries newer than the file on disk, or new ones
    int32_t space_to_underscore = 0;  // blanks in names become underscores
    int32_t prompt_to_overwrite = 0;  // ask (replace callback) before overwriting
    int32_t message_level = 2;        // 0 all messages through print, 1 fewer, 2 none
    int32_t write_to_stdout = 0;      // entry data goes to the print callback instead of files
    int32_t test_zip = 0;             // only read and check every entry
    int32_t extract_list = 0;         // 0 extract, 1 list (message callback only)
    int32_t extract_newer = 0;        // freshen: replace existing files by newer entries only
    int32_t display_comment = 0;      // send the archive comment to the print callback
    int32_t honor_directories = 1;    // recreate the stored folders (0: every file into the destination)
    int32_t overwrite_files = 1;      // overwrite existing files without asking
    int32_t convert_cr_to_crlf = 0;   // accepted; line ends are kept as stored
    int32_t verbose = 0;              // accepted; listing works as extract_list
    int32_t case_insensitive = 1;     // include/exclude patterns compare without regard to case
    int32_t privilege = 0;            // accepted; access lists are not restored
    std::string zip_file_name;        // the archive
    std::string extract_dir;          // the destination folder (created with its parents)
};

// What the message callback gets for every entry.
struct EntryInfo {
    uint64_t size = 0;            // uncompressed
    uint64_t compressed_size = 0;
    unsigned factor = 0;          // compression factor in percent
    unsigned month = 0;           // 1..12
    unsigned day = 0;
    unsigned year = 0;            // two digits (year % 100)
    unsigned hour = 0;
    unsigned minute = 0;
    char flag = ' ';              // reserved
    std::string name;             // as stored (UTF-8)
    std::string method;           // "Stored", "Defl:N", ...
    uint32_t crc = 0;
    char encrypted = ' ';         // 'E' when the entry is encrypted
};

// The callback record. Empty functions are skipped. The numbers at the end are
// filled in by the extractor.
struct UserFunctions {
    // Text for the user (messages, the comment, data with write_to_stdout):
    // a buffer and its length. Returns 0.
    std::function<int(char const* buffer, unsigned long length)> print;
    // An existing file would be overwritten: the entry's name. Returns a ReplaceAnswer.
    std::function<int(std::string_view name)> replace;
    // An encrypted entry: fill buffer (size bytes, NUL-ended). Returns 0 when
    // a password was given, 1 to skip the entry.
    std::function<int(char* buffer, int size, std::string_view prompt, std::string_view name)> password;
    // One entry's details (listing).
    std::function<void(EntryInfo const&)> message;
    // Before each entry: its name and uncompressed size. Returns 0 to go on,
    // anything else stops the extraction (result Cancelled).
    std::function<int(std::string_view name, unsigned long size)> service;

    uint64_t total_size_compressed = 0;
    uint64_t total_size = 0;
    int32_t compression_factor = 0;
    uint32_t number_of_members = 0;
    uint16_t comment_length = 0;
};

// The version record: 64 bytes, its length field preset to 64 by the caller.
struct VersionRecord {
    uint32_t structlen = 64;
    uint32_t flag = 0;
    char betalevel[10] = {};
    char date[20] = {};
    char zlib_version[10] = {};
    uint8_t unzip[4] = {};
    uint8_t zipinfo[4] = {};
    uint8_t os2dll[4] = {};
    uint8_t windll[4] = {};
};
static_assert(sizeof(VersionRecord) == 64);

// Fills the version record; 0 on success, BadParameter when structlen is not 64.
int32_t UzpVersion2(VersionRecord&);

// Extracts (or lists, or tests) the archive of the options. The include list
// names the entries to take (every entry when empty), the exclude list those to
// skip; both take * and ? wildcards.
int32_t Wiz_SingleEntryUnzip(std::vector<std::string> const& include, std::vector<std::string> const& exclude,
    Options const&, UserFunctions&);

// Where an archive's ZIP data starts inside its file (the length of a program
// stub in front, 0 for a plain archive); -1 when no end record is found.
int64_t find_payload_offset(std::string const& path);

}
