#pragma once

// The vendor's content at start: the commercial block kept in c.dat, the
// extra files listed in it kept in ethemes.dat and unpacked into the theme
// folder. Nothing here shows a message; every failure leaves the old cache.
//
// Calling order at start: LoadContentCache, RefreshContent, LoadContentCache,
// then (after the theme bundle) UnpackExtraFiles.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modContent {

// Where the vendor's content server is: the value "ContentServer" of the
// installation key (HKLM\SOFTWARE\Veltrano\MorvaneJoomla), for example
// "http://content.example.gr" (no trailing "/"), else this default: the
// school's own web server on this computer, where the IT person may publish
// the block, so that an unconfigured front end asks nobody outside the school.
inline constexpr char kContentServerValue[] = "ContentServer";
inline constexpr char kDefaultContentServer[] = "http://localhost";

// How much the content server may send. Each is a REG_DWORD value of the
// installation key; absent or 0 means the default.
struct ContentLimits {
    std::uint64_t maxBlock = 4 * 1024 * 1024; // "ContentMaxBlock": the block (the "a=get" answer), pictures inline
    std::uint64_t maxFile = 1024 * 1024;      // "ContentMaxFile": each extra file
    std::uint64_t maxFiles = 4 * 1024 * 1024; // "ContentMaxFiles": ethemes.dat, all records together
};
inline constexpr char kContentMaxBlockValue[] = "ContentMaxBlock";
inline constexpr char kContentMaxFileValue[] = "ContentMaxFile";
inline constexpr char kContentMaxFilesValue[] = "ContentMaxFiles";

struct ContentSettings {
    std::string cacheFolder;   // where c.dat and ethemes.dat live, with a trailing "/"
    std::string contentServer; // scheme and host (and port), without a trailing "/"
    ContentLimits limits {};
    // Every request of a refresh ends by then (none: the client's own time-outs).
    std::optional<std::chrono::steady_clock::time_point> deadline {};
};

// The settings of the running front end: the user's own cache folder
// (fContentCacheFolder), the installation key's ContentServer value (or the
// default) and limits, and the start-up's network deadline for the content
// (modMain).
ContentSettings fContentSettings();
ContentLimits fContentLimits(); // the registry values, or the defaults
// $XDG_CACHE_HOME (default ~/.cache) + "Veltrano/MorvaneJoomla/": the front
// end runs as the pupil, who may not write beside the program.
std::string fContentCacheFolder();
std::string fContentServer(); // the registry value, or the default when it is absent

struct ContentState {
    std::int32_t ContentVersion = 0;
    std::string CommercialBlock; // UTF-8
};

// Reads c.dat: version "|" Base64 of the block. Anything but two parts gives
// version 0 and no block. So does a c.dat or an ethemes.dat above its cap:
// it is not read, and the next refresh fetches the block again and replaces it.
void LoadContentCache(ContentSettings const& settings, ContentState& state);
// Asks the server for a newer block than state.ContentVersion; when there is
// one, rewrites c.dat and downloads its extra files. state is not changed.
// A block above its cap leaves c.dat as it was and says so on standard error.
void RefreshContent(ContentSettings const& settings, ContentState const& state);
// Downloads the files the block's download section lists into ethemes.dat;
// returns the block without that section.
std::string DownloadExtraFiles(ContentSettings const& settings, std::string const& block);
bool InternetAvailable(ContentSettings const& settings);
// Writes the files of ethemes.dat into themeFolder (no trailing "/" needed).
// An archive above its cap is ignored, so are records above the file cap and
// names that leave the theme folder; a link in the theme folder is replaced.
void UnpackExtraFiles(ContentSettings const& settings, std::string const& themeFolder);

// The same on the front end's own state (modMain::ContentVersion,
// CommercialBlock, ProgramFolder, ThemeFolder).
void LoadContentCache();
void RefreshContent();
void UnpackExtraFiles();

// The text without the part from startMarker through endMarker (markers
// compared without regard to case); that part, markers included, goes to
// markedPart ("" when either marker is missing).
std::string CutMarkedBlock(std::string const& text, std::string const& startMarker, std::string const& endMarker,
    std::string& markedPart);

// Writes the file anew with exactly that text in code page 1253, no line
// break added.
bool WriteTextFile(std::string const& path, std::string const& text);

// ---- the file formats, byte for byte (code page 1253 bytes, not UTF-8)

// c.dat: the decimal version, "|", the Base64 of the block's bytes.
std::string fFormatContentCache(std::int32_t version, std::string const& blockBytes);
struct ContentCache {
    bool valid = false;          // exactly two parts
    std::int32_t version = 0;    // 0 unless the first part is a number
    std::string blockBytes;
};
ContentCache fParseContentCache(std::string const& fileBytes);

// ethemes.dat: records of name length, data length (4 bytes each,
// little-endian, signed), name, data.
struct ExtraFile {
    std::string name; // relative to the theme folder, code page 1253 bytes
    std::string data;
};
std::string fFormatExtraFile(ExtraFile const& file);
// The records up to the first that is damaged (a negative length or one that
// runs past the end): no record is ever cut short.
std::vector<ExtraFile> fParseExtraFiles(std::string const& fileBytes);

}
