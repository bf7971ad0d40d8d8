// mkbundle: packs the theme's files into the enciphered bundle data.dat.
//
//   mkbundle --root FOLDER --out FILE [--key KEY] RELATIVE_PATH...
//
// Text files (.tpl .js .css .html .htm .txt) are kept in UTF-8 in the source
// tree and stored in code page 1253, as the front end reads them; a character
// that code page cannot hold stops the build with the file and line named.
// Every other file (pictures) is stored byte for byte. Paths are stored in
// code page 1253 too, with "\" between folders.

#include "frontend/modThemes.h"
#include "frontend/modThemesKey.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool read_bytes(std::string const& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool is_text_file(std::string const& path)
{
    for (char const* ext : { ".tpl", ".js", ".css", ".html", ".htm", ".txt" }) {
        std::string e = ext;
        if (path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

// UTF-8 -> code page 1253; false (with the offending line) when a character
// has no place there.
bool to_cp1253(std::string const& utf8, std::string& out, int& bad_line)
{
    iconv_t cd = iconv_open("WINDOWS-1253", "UTF-8");
    if (cd == (iconv_t)-1)
        return false;
    out.assign(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* dst = out.data();
    size_t out_left = out.size();
    bool ok = iconv(cd, &in, &in_left, &dst, &out_left) != (size_t)-1;
    iconv_close(cd);
    if (!ok) {
        bad_line = 1 + int(std::count(utf8.data(), const_cast<char const*>(in), '\n'));
        return false;
    }
    out.resize(out.size() - out_left);
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: mkbundle --root FOLDER --out FILE [--key KEY] RELATIVE_PATH...\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    std::string root, out, key = modThemes::kDefaultThemeBundleKey;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--root" || arg == "--out" || arg == "--key") && i + 1 < argc) {
            std::string value = argv[++i];
            (arg == "--root" ? root : arg == "--out" ? out : key) = value;
        } else if (arg.starts_with("--")) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (root.empty() || out.empty() || files.empty() || key.empty())
        return usage();

    std::vector<modThemes::BundleEntry> entries;
    for (auto const& file : files) {
        std::string bytes;
        if (!read_bytes(root + "/" + file, bytes)) {
            std::fprintf(stderr, "mkbundle: cannot read %s/%s\n", root.c_str(), file.c_str());
            return 1;
        }
        if (is_text_file(file)) {
            std::string converted;
            int bad_line = 0;
            if (!to_cp1253(bytes, converted, bad_line)) {
                std::fprintf(stderr, "mkbundle: %s/%s:%d: not representable in code page 1253\n", root.c_str(),
                    file.c_str(), bad_line);
                return 1;
            }
            bytes = std::move(converted);
        }
        // The header is code page 1253 text like the rest: a name with Greek
        // letters is stored in that code page, as the front end reads it.
        std::string stored;
        int bad_line = 0;
        if (!to_cp1253(file, stored, bad_line)) {
            std::fprintf(stderr, "mkbundle: the name %s is not representable in code page 1253\n", file.c_str());
            return 1;
        }
        for (char& c : stored) {
            if (c == '/')
                c = '\\';
        }
        if (modThemes::fSafeBundlePath(stored).empty() || stored.find('|') != std::string::npos) {
            std::fprintf(stderr, "mkbundle: %s cannot be stored in the bundle\n", file.c_str());
            return 1;
        }
        entries.push_back({ stored, std::move(bytes) });
    }

    std::string plain = modThemes::fBuildThemeBundle(entries);
    std::string tmp = out + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o << modThemes::fRC4(plain, key);
        if (!o.flush()) {
            std::fprintf(stderr, "mkbundle: cannot write %s\n", tmp.c_str());
            std::remove(tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "mkbundle: cannot write %s\n", out.c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
