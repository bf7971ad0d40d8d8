#include "common/modUnzip.h"

#include "common/frmSplashMsg.h"
#include "common/modGeneral.h"
#include "platform/ui/Application.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/Unzip.h"

#include <cstring>
#include <exception>
#include <fstream>
#include <vector>

namespace modUnzip {

std::string UnzipPrintBuffer;
std::string UnzipLastMessage;
std::string UnzipListing;
long UnzipListCount = 0;
bool UnzipPasswordCancelled = false;

long UnzipTotal = 0;
long UnzipDone = 0;
long UnzipStep = 0;
std::string UnzipLabel;

namespace {

// Until the program chooses otherwise (the installer draws its step bar),
// progress shows as the splash text, once the window toolkit runs.
void show_progress_in_splash(long done, long total)
{
    if (platform::ui::is_initialized())
        ShowSplash(fUnzipProgressText(UnzipLabel, done, total), false);
}

ProgressDisplay& progress_display()
{
    static ProgressDisplay display = show_progress_in_splash;
    return display;
}

// A line of 80 character cells; texts are placed at 1-based columns. Cells
// hold whole UTF-8 characters, so Greek names line up like Latin ones.
class ListingLine {
public:
    ListingLine() : m_cells(80, " ") { }

    void put(int column, std::string_view text, size_t max_chars = std::string::npos)
    {
        size_t cell = size_t(column - 1);
        size_t taken = 0;
        for (size_t i = 0; i < text.size() && taken < max_chars;) {
            size_t length = utf8_length(static_cast<unsigned char>(text[i]));
            if (i + length > text.size())
                length = text.size() - i;
            std::string character(text.substr(i, length));
            if (cell < m_cells.size())
                m_cells[cell] = std::move(character);
            else
                m_cells.push_back(std::move(character)); // a number wider than its column is kept whole
            ++cell;
            ++taken;
            i += length;
        }
    }

    std::string text() const
    {
        std::string line;
        for (auto const& c : m_cells)
            line += c;
        return line + "\r\n";
    }

private:
    static size_t utf8_length(unsigned char lead)
    {
        if (lead >= 0xF0)
            return 4;
        if (lead >= 0xE0)
            return 3;
        if (lead >= 0xC0)
            return 2;
        return 1;
    }
    std::vector<std::string> m_cells;
};

std::string two_digits(unsigned n)
{
    n %= 100;
    return std::string { char('0' + n / 10), char('0' + n % 10) };
}

}

void SetUnzipProgressDisplay(ProgressDisplay display)
{
    progress_display() = std::move(display);
}

ProgressDisplay GetUnzipProgressDisplay() { return progress_display(); }

int UnzipPrintCallback(char const* buffer, unsigned long length)
{
    if (!buffer)
        return 0;
    size_t size = 0;
    while (size < length && buffer[size] != '\0')
        ++size;
    std::string text(buffer, size);
    if (!text.empty() && text.front() == '\n')
        text.insert(0, 1, '\r');
    UnzipPrintBuffer += text;
    UnzipLastMessage = UnzipPrintBuffer;
    return 0;
}

int UnzipReplaceCallback(std::string_view name)
{
    std::string shown(name.substr(0, std::min<size_t>(name.size(), 256)));
    using namespace platform::ui;
    switch (message_box("Overwrite " + shown + "?", "VBUnZip32 - File Already Exists!", Icon::Warning, Buttons::YesNoCancel)) {
    case Answer::Yes: return platform::zip::ReplaceYes;
    case Answer::No: return platform::zip::ReplaceNo;
    default: return platform::zip::ReplaceNone;
    }
}

int UnzipPasswordCallback(char* buffer, int size, std::string_view, std::string_view)
{
    if (UnzipPasswordCancelled)
        return 1;
    platform::ui::DialogRequest request;
    request.kind = platform::ui::DialogRequest::Kind::Input;
    request.text = "Please Enter The Password!";
    auto answer = platform::ui::show_dialog(request);
    if (answer.answer == platform::ui::Answer::Cancel || answer.value.empty()) {
        UnzipPasswordCancelled = true;
        return 1;
    }
    if (!buffer || size <= 0)
        return 1;
    std::memset(buffer, 0, size_t(size));
    std::string ansi = platform::sys::utf8_to_cp1253(answer.value);
    std::memcpy(buffer, ansi.data(), std::min(ansi.size(), size_t(size - 1)));
    return 0;
}

void UnzipMessageCallback(platform::zip::EntryInfo const& info)
{
    if (UnzipListCount == 0) {
        ListingLine header;
        header.put(1, "Filename:");
        header.put(53, "Size");
        header.put(62, "Date");
        header.put(71, "Time");
        UnzipListing += header.text();
    }
    ListingLine line;
    line.put(1, info.name, 50);
    std::string size = std::to_string(info.size);
    if (size.size() < 7)
        size.insert(0, 7 - size.size(), ' ');
    line.put(51, size);
    line.put(60, two_digits(info.month) + "/");
    line.put(63, two_digits(info.day) + "/");
    line.put(66, two_digits(info.year));
    std::string hour = std::to_string(info.hour % 100);
    if (hour.size() < 2)
        hour.insert(0, 1, ' ');
    line.put(70, hour + ":");
    line.put(73, two_digits(info.minute));
    UnzipListing += line.text();
    ++UnzipListCount;
}

int UnzipServiceCallback(std::string_view, unsigned long)
{
    if (UnzipTotal <= 0)
        return 0;
    ++UnzipDone;
    long step = UnzipStep > 0 ? UnzipStep : 1;
    if (UnzipDone % step != 0)
        return 0;
    if (UnzipDone > UnzipTotal)
        UnzipDone = UnzipTotal;
    if (auto& display = progress_display())
        display(UnzipDone, UnzipTotal);
    return 0;
}

platform::ErrorOr<int32_t> VBUnzip(std::string const& zipFileName, std::string const& extractDir,
    int16_t ExtractOnlyNewer, int16_t SpaceToUnderScore, int16_t PromptOverwrite, int32_t MessageLevel,
    int16_t WriteToStdOut, int16_t TestZip, int32_t ExtractList, int16_t ExtractNewer, int16_t DisplayComment,
    int16_t HonorDirectories, int16_t OverWriteFiles, int16_t ConvertCRtoCRLF, int16_t Verbose,
    int16_t CaseSensitive, int32_t Privilege)
{
    UnzipLastMessage.clear();
    UnzipPrintBuffer.clear();
    UnzipListing.clear();
    UnzipListCount = 0;
    UnzipPasswordCancelled = false;
    std::vector<std::string> include;
    std::vector<std::string> exclude;

    try {
        platform::zip::Options options;
        options.extract_only_newer = ExtractOnlyNewer;
        options.space_to_underscore = SpaceToUnderScore;
        options.prompt_to_overwrite = PromptOverwrite;
        options.message_level = MessageLevel;
        options.write_to_stdout = WriteToStdOut;
        options.test_zip = TestZip;
        options.extract_list = ExtractList;
        options.extract_newer = ExtractNewer;
        options.display_comment = DisplayComment;
        options.honor_directories = HonorDirectories;
        options.overwrite_files = OverWriteFiles;
        options.convert_cr_to_crlf = ConvertCRtoCRLF;
        options.verbose = Verbose;
        options.case_insensitive = CaseSensitive;
        options.privilege = Privilege;
        options.zip_file_name = zipFileName;
        options.extract_dir = extractDir;

        platform::zip::UserFunctions functions;
        functions.print = UnzipPrintCallback;
        functions.replace = UnzipReplaceCallback;
        functions.password = UnzipPasswordCallback;
        functions.message = UnzipMessageCallback;
        functions.service = UnzipServiceCallback;

        platform::zip::VersionRecord version;
        (void)platform::zip::UzpVersion2(version);
        return platform::zip::Wiz_SingleEntryUnzip(include, exclude, options, functions);
    } catch (std::exception const& e) {
        return platform::Error { 5, std::string("CodeModule::VBUnzip: ") + e.what() };
    } catch (...) {
        return platform::Error { 5, "CodeModule::VBUnzip: unexpected failure" };
    }
}

namespace {

template<typename ReadAt>
long count_local_headers(ReadAt read_at)
{
    long count = 0;
    uint64_t offset = 0;
    unsigned char header[30];
    // Each step moves at least 30 bytes forward, so the walk always ends; a
    // size that points past the end of the file ends it at the next read.
    while (read_at(offset, header, sizeof header)) {
        if (header[0] != 'P' || header[1] != 'K' || header[2] != 3 || header[3] != 4)
            break;
        uint64_t compressed = uint64_t(header[18]) | uint64_t(header[19]) << 8 | uint64_t(header[20]) << 16 | uint64_t(header[21]) << 24;
        uint64_t name_length = uint64_t(header[26]) | uint64_t(header[27]) << 8;
        uint64_t extra_length = uint64_t(header[28]) | uint64_t(header[29]) << 8;
        if (compressed > 0)
            ++count;
        offset += 30 + name_length + extra_length + compressed;
    }
    return count;
}

}

long fCountZipEntries(std::string const& zipPath)
{
    std::ifstream in(zipPath, std::ios::binary);
    if (!in)
        return 0;
    return count_local_headers([&](uint64_t offset, unsigned char* out, size_t n) {
        in.clear();
        in.seekg(std::streamoff(offset));
        return bool(in.read(reinterpret_cast<char*>(out), std::streamsize(n)));
    });
}

long fCountZipEntriesIn(std::string_view bytes)
{
    return count_local_headers([&](uint64_t offset, unsigned char* out, size_t n) {
        if (offset > bytes.size() || bytes.size() - offset < n)
            return false;
        std::memcpy(out, bytes.data() + offset, n);
        return true;
    });
}

}
