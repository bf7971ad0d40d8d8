#include "frontend/net/modContent.h"

#include "common/modGeneral.h"
#include "frontend/net/CNetGetbas.h"
#include "platform/http/Base64.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "platform/sys/Folders.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <optional>

namespace modContent {

namespace {

constexpr char kDownloadStart[] = "<!-- DOWNLOAD_START";
constexpr char kDownloadEnd[] = "DOWNLOAD_END -->";

// A whole number in decimal with optional sign, blanks and line breaks
// around it, within the 32-bit range.
std::optional<std::int32_t> parse_number(std::string_view text)
{
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The cache files are replaced whole by the system layer's atomic writer, so
// a reader (or a second copy of the front end) sees the old or the new file.
bool replace_file(std::string const& path, std::string const& bytes)
{
    return !platform::sys::replace_file_atomically(path, bytes, platform::sys::Durability::Sync, 0644).is_error();
}

// The Base64 form of a block of the largest size, its version and "|".
std::uint64_t max_cache_bytes(ContentLimits const& limits) { return (limits.maxBlock + 2) / 3 * 4 + 16; }

// Short answers ("OK12", "OK") never need more.
constexpr std::uint64_t kMaxShortAnswer = 1024;

CNetGetbas::FetchOptions request_options(ContentSettings const& settings, std::uint64_t max_bytes)
{
    CNetGetbas::FetchOptions options;
    options.deadline = settings.deadline;
    options.maxBytes = max_bytes;
    return options;
}

void put_int32(std::string& out, std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::int32_t get_int32(std::string_view bytes, size_t at)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

std::vector<std::string> split(std::string const& text, std::string const& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string server_url(ContentSettings const& settings, std::string const& path)
{
    std::string server = settings.contentServer;
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server + path;
}

std::string cache_path(ContentSettings const& settings) { return settings.cacheFolder + "c.dat"; }
std::string extra_files_path(ContentSettings const& settings) { return settings.cacheFolder + "ethemes.dat"; }

// The download section of a block, on code page 1253 bytes; returns the
// block without it.
std::string download_extra_files(ContentSettings const& settings, std::string const& block)
{
    if (!InternetAvailable(settings))
        return block;
    std::string part;
    std::string rest = CutMarkedBlock(block, kDownloadStart, kDownloadEnd, part);
    if (part.empty())
        return rest;
    part = platform::sys::replace_ignoring_case(part, kDownloadStart, "");
    part = platform::sys::replace_ignoring_case(part, kDownloadEnd, "");
    part.erase(std::remove(part.begin(), part.end(), '\t'), part.end());
    part = modGeneral::fTrim(part);

    std::string archive;
    bool any = false;
    for (auto const& line : split(part, "\r\n")) {
        auto fields = split(line, "|");
        if (fields.size() != 2)
            continue;
        std::string url = modGeneral::fTrim(fields[0]);
        std::string name = modGeneral::fTrim(fields[1]);
        // Each file within its cap and within what is left of the sum.
        std::uint64_t record_overhead = 8 + name.size();
        if (archive.size() + record_overhead >= settings.limits.maxFiles)
            break;
        std::uint64_t room = settings.limits.maxFiles - archive.size() - record_overhead;
        std::string data = CNetGetbas::fFetchUrlBytes(platform::sys::cp1253_to_utf8(url), {},
            request_options(settings, std::min(settings.limits.maxFile, room)));
        if (data.empty())
            continue;
        archive += fFormatExtraFile({ name, data });
        any = true;
    }
    if (any)
        replace_file(extra_files_path(settings), archive);
    return rest;
}

}

void LoadContentCache(ContentSettings const& settings, ContentState& state)
{
    state.CommercialBlock.clear();
    state.ContentVersion = 0;
    auto bytes = platform::sys::read_file(cache_path(settings), max_cache_bytes(settings.limits));
    if (bytes.is_error() || bytes.value().empty())
        return;
    // An archive above its cap is ignored; version 0 has the next refresh
    // download its files again and replace it.
    if (platform::sys::entry_info(extra_files_path(settings)).size > settings.limits.maxFiles)
        return;
    auto cache = fParseContentCache(bytes.value());
    if (!cache.valid)
        return;
    state.ContentVersion = cache.version;
    state.CommercialBlock = platform::sys::cp1253_to_utf8(cache.blockBytes);
}

void RefreshContent(ContentSettings const& settings, ContentState const& state)
{
    std::string url = server_url(settings, "/jmorvane/c.php");
    std::string check = CNetGetbas::fFetchUrlBytes(url, "a=check", request_options(settings, kMaxShortAnswer));
    if (!check.starts_with("OK"))
        return;
    auto version = parse_number(std::string_view(check).substr(2));
    if (!version)
        return;
    if (state.ContentVersion >= *version)
        return;
    auto options = request_options(settings, settings.limits.maxBlock + 2);
    bool too_large = false;
    options.tooLarge = &too_large;
    std::string answer = CNetGetbas::fFetchUrlBytes(url, "a=get", options);
    if (too_large) {
        // Silently the pupils would see an old block for ever: the IT person
        // finds the cause in the log.
        std::fprintf(stderr,
            "Parvik: το περιεχόμενο %d είναι μεγαλύτερο από %llu bytes (ContentMaxBlock)· μένει το αποθηκευμένο.\n"
            "Parvik: content block %d is longer than ContentMaxBlock (%llu bytes); the cached block is kept.\n",
            *version, static_cast<unsigned long long>(settings.limits.maxBlock), *version,
            static_cast<unsigned long long>(settings.limits.maxBlock));
        return;
    }
    if (!answer.starts_with("OK"))
        return;
    std::string block = answer.substr(2);
    replace_file(cache_path(settings), fFormatContentCache(*version, block));
    download_extra_files(settings, block);
}

std::string DownloadExtraFiles(ContentSettings const& settings, std::string const& block)
{
    return platform::sys::cp1253_to_utf8(download_extra_files(settings, platform::sys::utf8_to_cp1253(block)));
}

bool InternetAvailable(ContentSettings const& settings)
{
    return CNetGetbas::fFetchUrlBytes(server_url(settings, "/internet.php"), {}, request_options(settings, kMaxShortAnswer))
        == "OK";
}

void UnpackExtraFiles(ContentSettings const& settings, std::string const& themeFolder)
{
    std::string path = extra_files_path(settings);
    if (platform::sys::entry_info(path).kind == platform::sys::EntryKind::Missing)
        return;
    auto bytes = platform::sys::read_file(path, settings.limits.maxFiles);
    if (bytes.is_error())
        return;
    for (auto const& file : fParseExtraFiles(bytes.value())) {
        if (file.data.size() > settings.limits.maxFile)
            continue;
        // Names that leave the theme folder are refused there; files are made
        // anew at every start, so they need no fsync.
        (void)platform::sys::write_file_inside(themeFolder, platform::sys::cp1253_to_utf8(file.name), file.data,
            platform::sys::Durability::NoSync);
    }
}

std::string CutMarkedBlock(std::string const& text, std::string const& startMarker, std::string const& endMarker,
    std::string& markedPart)
{
    markedPart.clear();
    size_t start = platform::sys::find_ignoring_case(text, startMarker);
    if (start == std::string::npos)
        return text;
    size_t end = platform::sys::find_ignoring_case(text, endMarker, start);
    if (end == std::string::npos)
        return text;
    markedPart = text.substr(start, end + endMarker.size() - start);
    return platform::sys::replace_ignoring_case(text, markedPart, "");
}

bool WriteTextFile(std::string const& path, std::string const& text)
{
    return replace_file(path, platform::sys::utf8_to_cp1253(text));
}

std::string fFormatContentCache(std::int32_t version, std::string const& blockBytes)
{
    return std::to_string(version) + "|" + platform::base64::encode(blockBytes);
}

ContentCache fParseContentCache(std::string const& fileBytes)
{
    ContentCache cache;
    auto parts = split(fileBytes, "|");
    if (parts.size() != 2)
        return cache;
    cache.valid = true;
    cache.version = parse_number(parts[0]).value_or(0);
    cache.blockBytes = platform::base64::decode(parts[1]);
    return cache;
}

std::string fFormatExtraFile(ExtraFile const& file)
{
    std::string record;
    put_int32(record, static_cast<std::int32_t>(file.name.size()));
    put_int32(record, static_cast<std::int32_t>(file.data.size()));
    record += file.name;
    record += file.data;
    return record;
}

std::vector<ExtraFile> fParseExtraFiles(std::string const& fileBytes)
{
    std::vector<ExtraFile> files;
    size_t at = 0;
    while (fileBytes.size() - at >= 8) {
        std::int64_t name_length = get_int32(fileBytes, at);
        std::int64_t data_length = get_int32(fileBytes, at + 4);
        if (name_length < 0 || data_length < 0)
            break;
        auto remaining = static_cast<std::int64_t>(fileBytes.size() - at - 8);
        if (name_length + data_length > remaining)
            break;
        size_t name_at = at + 8;
        size_t data_at = name_at + static_cast<size_t>(name_length);
        files.push_back({ fileBytes.substr(name_at, static_cast<size_t>(name_length)),
            fileBytes.substr(data_at, static_cast<size_t>(data_length)) });
        at = data_at + static_cast<size_t>(data_length);
    }
    return files;
}

}
