#pragma once

// The vendor's content at start: the commercial block kept in c.dat, the
// extra files listed in it kept in ethemes.dat and unpacked into the theme
// folder. Nothing here shows a message; every failure leaves the old cache.
//
// Calling order at start: LoadContentCache, RefreshContent, LoadContentCache,
// then (after the theme bundle) UnpackExtraFiles.

#include <cstdint>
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

struct ContentSettings {
    std::string cacheFolder;   // where c.dat and ethemes.dat live, with a trailing "/"
    std::string contentServer; // scheme and host (and port), without a trailing "/"
};

// The settings of the running front end: the user's own cache folder
// (fContentCacheFolder) and the installation key's ContentServer value (or
// the default).
ContentSettings fContentSettings();
// $XDG_CACHE_HOME (default ~/.cache) + "Veltrano/MorvaneJoomla/": the front
// end runs as the pupil, who may not write beside the program.
std::string fContentCacheFolder();
std::string fContentServer(); // the registry value, or the default when it is absent

struct ContentState {
    std::int32_t ContentVersion = 0;
    std::string CommercialBlock; // UTF-8
};

// Reads c.dat: version "|" Base64 of the block. Anything but two parts gives
// version 0 and no block.
void LoadContentCache(ContentSettings const& settings, ContentState& state);
// Asks the server for a newer block than state.ContentVersion; when there is
// one, rewrites c.dat and downloads its extra files. state is not changed.
void RefreshContent(ContentSettings const& settings, ContentState const& state);
// Downloads the files the block's download section lists into ethemes.dat;
// returns the block without that section.
std::string DownloadExtraFiles(ContentSettings const& settings, std::string const& block);
bool InternetAvailable(ContentSettings const& settings);
// Writes the files of ethemes.dat into themeFolder (no trailing "/" needed).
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
// True for a name that stays inside the theme folder: not empty, not
// absolute, no "..", no NUL ("\" counts as "/").
bool fIsSafeThemeName(std::string const& name);

}
