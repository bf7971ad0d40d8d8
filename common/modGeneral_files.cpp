// modGeneral: lists, files and folders.

#include "common/modGeneral.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "platform/sys/Folders.h"
#include "platform/ui/Dialogs.h"

namespace modGeneral {

namespace sys = platform::sys;
namespace ui = platform::ui;

// ---------------------------------------------------------------- lists

StringList NewList() { return StringList(1); }

void AddToList(StringList& list, std::string const& text)
{
    if (list.empty())
        list.emplace_back();
    list.push_back(text);
}

int ListCount(StringList const& list) { return list.empty() ? 0 : static_cast<int>(list.size()) - 1; }

// ---------------------------------------------------------------- existence

bool fFolderExists(std::string const& path)
{
    std::string p = path;
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return sys::entry_info(p).kind == sys::EntryKind::Folder;
}

bool fFileExists(std::string const& path)
{
    return sys::entry_info(path).kind != sys::EntryKind::Missing;
}

static bool is_blank(char c) { return c == ' ' || c == '\t'; }

static std::string trimmed(std::string const& s)
{
    size_t first = 0, last = s.size();
    while (first < last && is_blank(s[first]))
        ++first;
    while (last > first && is_blank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

void CreateFolderPath(std::string const& path)
{
    // Each level trimmed of blanks, empty levels skipped; an absolute path
    // grows from the root, which is never created itself.
    std::string cleaned = !path.empty() && path.front() == '/' ? "/" : "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = trimmed(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        start = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (part.empty())
            continue;
        if (!cleaned.empty() && cleaned.back() != '/')
            cleaned += '/';
        cleaned += part;
    }
    if (!cleaned.empty() && cleaned != "/")
        (void)sys::create_folder_path(cleaned);
}

// ---------------------------------------------------------------- deleting

static void warn(bool showErrors, std::string const& text, ui::Icon icon)
{
    if (showErrors)
        ui::message_box(text, {}, icon, ui::Buttons::Ok);
}

static void DeleteFolderRecursive(std::string const& path, bool showErrors)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Every name is collected before anything goes.
    auto names = sys::list_folder(folder);
    if (!names.is_error()) {
        for (auto const& name : names.value()) {
            std::string full = folder + "/" + name;
            auto info = sys::entry_info(full);
            // A link is removed as itself: what it points to lies outside the tree.
            if (info.kind == sys::EntryKind::Folder && !info.is_symlink) {
                DeleteFolder(full, showErrors);
                continue;
            }
            if (sys::make_writable(full).is_error())
                warn(showErrors, "Δεν ήταν δυνατός ο ορισμός των ιδιοτήτων του αρχείου: " + full, ui::Icon::Warning);
            if (sys::remove_file(full).is_error())
                warn(showErrors, "Δεν ήταν δυνατή η διαγραφή του αρχείου: " + full, ui::Icon::Error);
        }
    }
    if (sys::make_writable(folder).is_error())
        warn(showErrors, "Δεν ήταν δυνατός ο ορισμός των ιδιοτήτων του φακέλου: " + path, ui::Icon::Error);
    if (sys::remove_folder(folder).is_error())
        warn(showErrors, "Δεν ήταν δυνατή η διαγραφή του φακέλου: " + path, ui::Icon::Error);
}

void DeleteFolder(std::string const& path, bool showErrors)
{
    if (!fFolderExists(path))
        return;
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // A link to a folder is not the folder: it goes as an entry of its parent.
    if (sys::entry_info(folder).is_symlink) {
        (void)sys::remove_file(folder);
        return;
    }
    if (sys::make_writable(folder).is_error())
        warn(showErrors, "Δεν ήταν δυνατός ο ορισμός των ιδιοτήτων του φακέλου: " + path, ui::Icon::Warning);
    DeleteFolderRecursive(path, showErrors);
}

bool fRemoveFolder(std::string const& path, bool showErrors)
{
    DeleteFolder(path, showErrors);
    return !fFolderExists(path);
}

bool fEnsureFolder(std::string const& path, bool showErrors)
{
    if (fFolderExists(path))
        return true;
    CreateFolderPath(path);
    if (fFolderExists(path))
        return true;
    if (showErrors)
        ui::message_box("Δεν ήταν δυνατή η δημιουργία του φακέλου " + path, {}, ui::Icon::Warning, ui::Buttons::Ok);
    return false;
}

// ---------------------------------------------------------------- text files

// Writes go through a temporary file and a rename, so a reader never sees a
// half-written file. A symbolic link keeps pointing where it did: the file it
// points to is the one replaced.
bool fWriteFileBytes(std::string const& path, std::string const& bytes)
{
    return !sys::replace_link_target_atomically(path, bytes).is_error();
}

std::string fReadTextFile(std::string const& path)
{
    auto bytes = sys::read_file(path);
    if (bytes.is_error())
        return {};
    return sys::cp1253_to_utf8(bytes.value());
}

bool fWriteTextFile(std::string const& path, std::string const& text)
{
    return fWriteFileBytes(path, sys::utf8_to_cp1253(text));
}

void WriteTextLines(std::string const& path, StringList const& lines, LineEnd lineEnd)
{
    std::string text;
    char const* end = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    for (size_t i = 1; i < lines.size(); ++i)
        text += lines[i] + end;
    (void)fWriteFileBytes(path, sys::utf8_to_cp1253(text));
}

void WriteTextLines(std::string const& path, StringList const& lines) { WriteTextLines(path, lines, LineEnd::CrLf); }

bool fReplaceInFile(std::string const& path, std::string const& find, std::string const& replacement)
{
    // On the file's bytes: the placeholders are ASCII, so every other byte
    // comes back exactly as it was, whatever the file's encoding.
    auto bytes = sys::read_file(path);
    std::string content = bytes.is_error() ? std::string() : bytes.release_value();
    std::string replaced = sys::replace_ignoring_case(content, sys::utf8_to_cp1253(find), sys::utf8_to_cp1253(replacement));
    return fWriteFileBytes(path, replaced);
}

std::string fGetShortPath(std::string const& path)
{
    return fFileExists(path) ? path : std::string();
}

std::string fBrowseForFolder()
{
    ui::DialogRequest request;
    request.kind = ui::DialogRequest::Kind::Folder;
    request.title = "Αναζήτηση καταλόγου";
    request.text = "Αναζήτηση καταλόγου";
    auto result = ui::show_dialog(request);
    std::string folder = fTrimAtNul(result.value);
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string fTrimAtNul(std::string const& text)
{
    auto nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

std::string fTrim(std::string_view text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}
