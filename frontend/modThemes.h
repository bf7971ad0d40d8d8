#pragma once

// The theme engine: the page template and its placeholders, the script-tag
// inlining, the theme bundle data.dat (RC4 over a header/body layout), and
// the texts the page window hands to the school site and to the page.
//
// Text in memory is UTF-8. Template and script files are code page 1253 on
// disk and are converted on reading. The bundle is handled as bytes (a
// single-byte code page makes character positions byte positions), so that
// images inside it come out byte for byte.

#include "site/modSiteList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace modThemes {

// The program's application title; each "<br>" in it becomes one blank in
// "[[pagetitle]]".
inline constexpr char kApplicationTitle[] = "Morvane<br>Parvik";

// "file://" + the folder with every blank turned into "%20" (paths on this
// platform already begin with "/" and use "/").
std::string ToFileUrl(std::string const& folder);

// Replaces every script tag <script type="text/javascript" src="FILE"></script>
// (case ignored) by an inline script holding the theme file FILE (an empty
// script when the file is missing). A tag that does not close exactly so is
// left as it is and the scan goes on after it.
std::string InlineScripts(std::string const& page, std::string const& themeFolder);
std::string InlineScripts(std::string const& page); // from modMain::ThemeFolder

// Reads themeFolder + "/" + name (code page 1253) and fills the placeholders
// that do not depend on the window: characterset, language, pagetitle, the
// script tags, theme_path. A missing file gives "file not found: " + name.
std::string LoadTemplate(std::string const& name, std::string const& themeFolder);
std::string LoadTemplate(std::string const& name); // from modMain::ThemeFolder

// How the page window is shown on a screen of this size: borderless and
// maximised when the width is at most 1024 or the height at most 768.
enum class WindowKind { Borderless, Bordered };
WindowKind fWindowKindFor(int screenWidth, int screenHeight);

// The window-dependent steps of building the page, in order: the commercial
// block (its "[[theme_path]]" filled) in place of "<!-- COMMERCIAL -->";
// scroll="no" -> scroll="yes" when the screen is below 1024 x 768; and
// "[[exit-button]]" -> "" (borderless) or "none" (bordered).
std::string FinishPage(std::string page, std::string const& commercialBlock, std::string const& themeFolder,
    int screenWidth, int screenHeight);

// ---- The theme bundle ----

// The value of the installation key that holds the bundle key, and the
// project's default (the key the build enciphers data.dat with).
inline constexpr char kThemeKeyValueName[] = "ThemeKey";

// RC4: enciphering and deciphering are the same operation.
std::string fRC4(std::string_view data, std::string_view key);

// The bundle key: the "ThemeKey" value of the installation key, or the
// project's default when the value is absent.
std::string fThemeBundleKey();

struct BundleEntry {
    std::string path;    // as stored: relative, folders separated by "\"
    std::string content; // bytes
};

// Plain (deciphered) bundle bytes -> its entries. Entries that do not split
// into exactly three fields, or whose positions are not numbers, are
// skipped. No separator "[[oo]]": no entries and found = false.
std::vector<BundleEntry> fParseThemeBundle(std::string_view plain, bool* found = nullptr);

// Entries -> plain bundle bytes (header, "[[oo]]", body).
std::string fBuildThemeBundle(std::vector<BundleEntry> const& entries);

// A stored bundle path as a path under the theme folder ("/" separated), or
// "" when it would leave the folder (absolute, "..") or names nothing.
std::string fSafeBundlePath(std::string const& stored);

// Deciphers bundlePath with key and writes its files under themeFolder,
// creating the folders along each path. Returns the number of files written.
int UnpackThemeBundle(std::string const& bundlePath, std::string const& themeFolder, std::string const& key);
// The same for ProgramFolder + "data.dat" into ThemeFolder with fThemeBundleKey().
int UnpackThemeBundle();

// ---- The site list ----

// domains.txt: "OK", CR LF, CR LF, then positions 1..n joined by CR LF with no
// final line break.
using modSiteList::fDomainsText;

// The page's "urls" value: all positions (0 included) joined by "|", a first
// "|" dropped.
std::string fSiteListValue(std::vector<std::string> const& siteList);

}
