#pragma once

// modUnzip: the one archive call of the installer and the front end, its
// callbacks, the entry counter that feeds the progress display, and the
// progress state the caller sets before fUnzipTo.

#include "site/SiteArchive.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::zip {
struct EntryInfo;
}

namespace modUnzip {

// ---------------------------------------------------------------- module state
// Reset by every VBUnzip call.
extern std::string UnzipPrintBuffer;   // everything the print callback received
extern std::string UnzipLastMessage;   // a copy of it (CGUnzipFiles::GetLastMessage)
extern std::string UnzipListing;       // the listing built by the message callback
extern long UnzipListCount;            // its number of entry lines
extern bool UnzipPasswordCancelled;    // the user left the password prompt empty

// ---------------------------------------------------------------- progress
// Set by the caller of fUnzipTo, read by the service callback.
extern long UnzipTotal;                // entries expected (fCountZipEntries); 0: no progress shown
extern long UnzipDone;                 // entries seen so far
extern long UnzipStep;                 // show progress every this many entries (0 counts as 1)
extern std::string UnzipLabel;         // the name shown with the progress ("Joomla!", "Apache", ...)

// How the program shows progress: the installer draws its step bar, the front
// end shows the splash text (the default, once the window toolkit runs).
// Called with 0 < done <= total. An empty function shows nothing.
using ProgressDisplay = std::function<void(long done, long total)>;
void SetUnzipProgressDisplay(ProgressDisplay);
ProgressDisplay GetUnzipProgressDisplay();

// The whole part of done / total x 100 (0 when total is 0 or less), and
// "Εξαγωγή αρχείων " + label + " (" + percent + "%)": the site floor's.
using siteArchive::fUnzipPercent;
using siteArchive::fUnzipProgressText;

// ---------------------------------------------------------------- callbacks
int UnzipPrintCallback(char const* buffer, unsigned long length);
int UnzipReplaceCallback(std::string_view name);
int UnzipPasswordCallback(char* buffer, int size, std::string_view prompt, std::string_view name);
void UnzipMessageCallback(platform::zip::EntryInfo const&);
int UnzipServiceCallback(std::string_view name, unsigned long size);

// ---------------------------------------------------------------- calls
// The archive call with the fifteen options in record order; its result code
// (0 = success). An error carries the first failure's number and text.
platform::ErrorOr<int32_t> VBUnzip(std::string const& zipFileName, std::string const& extractDir,
    int16_t ExtractOnlyNewer, int16_t SpaceToUnderScore, int16_t PromptOverwrite, int32_t MessageLevel,
    int16_t WriteToStdOut, int16_t TestZip, int32_t ExtractList, int16_t ExtractNewer, int16_t DisplayComment,
    int16_t HonorDirectories, int16_t OverWriteFiles, int16_t ConvertCRtoCRLF, int16_t Verbose,
    int16_t CaseSensitive, int32_t Privilege);

// True when the archive was extracted completely into destFolder (created
// with its parents when createFolder is true).
bool fUnzipTo(std::string const& zipPath, std::string destFolder, bool createFolder);

// Entries with stored data, by walking the local headers from the start of
// the file; 0 when the file is missing. Only feeds the progress display.
long fCountZipEntries(std::string const& zipPath);
// The same walk over bytes in memory.
long fCountZipEntriesIn(std::string_view bytes);

}
