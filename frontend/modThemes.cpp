// The page template, its placeholders and the unpacking of the theme bundle.

#include "frontend/modThemes.h"

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/modThemesKey.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "platform/sys/Folders.h"

namespace modThemes {

namespace {

using platform::sys::find_ignoring_case;
using platform::sys::replace_ignoring_case;

// The script tag the template names its script files with, and the inline
// form that takes its place.
constexpr std::string_view kScriptTagStart = "<script type=\"text/javascript\" src=\"";
constexpr std::string_view kScriptTagEnd = "\"></script>";
constexpr std::string_view kInlineStart = "<script type=\"text/javascript\">";
constexpr std::string_view kInlineEnd = "</script>";

std::string read_theme_text(std::string const& path)
{
    auto bytes = platform::sys::read_file(path);
    if (bytes.is_error())
        return {};
    return platform::sys::cp1253_to_utf8(bytes.value());
}

std::string replace_exact(std::string text, std::string_view find, std::string_view replacement)
{
    if (find.empty())
        return text;
    size_t at = 0;
    while ((at = text.find(find, at)) != std::string::npos) {
        text.replace(at, find.size(), replacement);
        at += replacement.size();
    }
    return text;
}

std::string page_title()
{
    return replace_ignoring_case(kApplicationTitle, "<br>", " ");
}

}

std::string ToFileUrl(std::string const& folder)
{
    // Windows paths needed "\" -> "/" and a third "/" before the drive; here
    // the path already starts with "/". Blanks become %20 as always; "%", "#"
    // and "?" would end or garble the address, so they are escaped too.
    std::string url = "file://";
    for (char c : folder) {
        switch (c) {
        case ' ': url += "%20"; break;
        case '%': url += "%25"; break;
        case '#': url += "%23"; break;
        case '?': url += "%3F"; break;
        default: url += c;
        }
    }
    return url;
}

std::string InlineScripts(std::string const& page, std::string const& themeFolder)
{
    std::string text = page;
    size_t from = 0;
    while (true) {
        size_t start = find_ignoring_case(text, kScriptTagStart, from);
        if (start == std::string::npos)
            break;
        size_t name_start = start + kScriptTagStart.size();
        // The file name has at least one character: the closing quote is
        // looked for from the second character on.
        size_t quote = text.find('"', name_start + 1);
        if (quote == std::string::npos)
            break;
        std::string file = text.substr(name_start, quote - name_start);
        std::string tag = std::string(kScriptTagStart) + file + std::string(kScriptTagEnd);
        if (find_ignoring_case(text, tag, start) != start) {
            // Not closed exactly as the rule wants: left as it is, and the
            // scan goes on after its start so it is never found again.
            from = name_start;
            continue;
        }
        std::string inline_script = std::string(kInlineStart) + read_theme_text(themeFolder + "/" + file) + std::string(kInlineEnd);
        // Every later use of the same tag is inlined too. The scan goes on
        // after the inserted script, so a script that itself holds a tag
        // start is not inlined into itself.
        size_t at = start;
        size_t resume = std::string::npos;
        while (at != std::string::npos) {
            text.replace(at, tag.size(), inline_script);
            if (resume == std::string::npos)
                resume = at + inline_script.size();
            at = find_ignoring_case(text, tag, at + inline_script.size());
        }
        from = resume;
    }
    return text;
}

std::string InlineScripts(std::string const& page)
{
    return InlineScripts(page, modMain::ThemeFolder);
}

std::string LoadTemplate(std::string const& name, std::string const& themeFolder)
{
    std::string path = themeFolder + "/" + name;
    std::string text;
    if (platform::sys::entry_info(path).kind != platform::sys::EntryKind::File)
        text = "file not found: " + name;
    else
        text = read_theme_text(path);
    text = replace_ignoring_case(text, "[[characterset]]", "windows-1253");
    text = replace_ignoring_case(text, "[[language]]", "el");
    text = replace_ignoring_case(text, "[[pagetitle]]", page_title());
    text = InlineScripts(text, themeFolder);
    text = replace_ignoring_case(text, "[[theme_path]]", ToFileUrl(themeFolder));
    return text;
}

std::string LoadTemplate(std::string const& name)
{
    return LoadTemplate(name, modMain::ThemeFolder);
}

WindowKind fWindowKindFor(int screenWidth, int screenHeight)
{
    return (screenWidth <= 1024 || screenHeight <= 768) ? WindowKind::Borderless : WindowKind::Bordered;
}

std::string FinishPage(std::string page, std::string const& commercialBlock, std::string const& themeFolder,
    int screenWidth, int screenHeight)
{
    std::string block = replace_ignoring_case(commercialBlock, "[[theme_path]]", ToFileUrl(themeFolder));
    page = replace_exact(std::move(page), "<!-- COMMERCIAL -->", block);
    if (screenWidth < 1024 || screenHeight < 768)
        page = replace_ignoring_case(page, "scroll=\"no\"", "scroll=\"yes\"");
    bool borderless = fWindowKindFor(screenWidth, screenHeight) == WindowKind::Borderless;
    page = replace_ignoring_case(page, "[[exit-button]]", borderless ? "" : "none");
    return page;
}

int UnpackThemeBundle(std::string const& bundlePath, std::string const& themeFolder, std::string const& key)
{
    // Worked on as bytes: the code page is single-byte, so its character
    // positions are byte positions, and writing the characters back in the
    // same code page gives the same bytes. Images come out as they went in.
    auto bytes = platform::sys::read_file(bundlePath);
    if (bytes.is_error() || bytes.value().empty())
        return 0;
    int written = 0;
    for (auto const& entry : fParseThemeBundle(fRC4(bytes.value(), key))) {
        std::string relative = fSafeBundlePath(entry.path);
        if (relative.empty())
            continue;
        // Missing folders are made; a link in the theme folder is replaced,
        // never followed. The files are made anew at every start: no fsync.
        relative = platform::sys::cp1253_to_utf8(relative);
        if (!platform::sys::write_file_inside(themeFolder, relative, entry.content, platform::sys::Durability::NoSync).is_error())
            ++written;
    }
    return written;
}

std::string fThemeBundleKey()
{
    std::string key = modGeneral::fRegReadString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey,
        kThemeKeyValueName, true, false);
    // The key's bytes are its characters in the code page 1253.
    return key.empty() ? std::string(kDefaultThemeBundleKey) : platform::sys::utf8_to_cp1253(key);
}

int UnpackThemeBundle()
{
    return UnpackThemeBundle(modMain::ProgramFolder + "data.dat", modMain::ThemeFolder, fThemeBundleKey());
}

std::string fSiteListValue(std::vector<std::string> const& siteList)
{
    std::string text;
    for (size_t i = 0; i < siteList.size(); ++i) {
        if (i > 0)
            text += "|";
        text += siteList[i];
    }
    if (!text.empty() && text.front() == '|')
        text.erase(0, 1);
    return text;
}

}
