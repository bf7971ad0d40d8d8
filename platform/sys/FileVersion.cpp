#include "platform/sys/FileVersion.h"

#include "platform/sys/Files.h"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <optional>
#include <vector>

namespace platform::sys {

namespace {

constexpr char const* note_section = ".note.morvane.version";
constexpr char const* note_owner = "Morvane";

template<typename T>
bool read_at(std::ifstream& in, std::uint64_t offset, T& out)
{
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(&out), sizeof out);
    return static_cast<bool>(in);
}

std::optional<std::string> bytes_at(std::ifstream& in, std::uint64_t offset, std::uint64_t size)
{
    if (size > (1u << 20))
        return std::nullopt;
    std::string bytes(size, '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (!in)
        return std::nullopt;
    return bytes;
}

std::uint32_t le32(std::string const& s, size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at]))
        | static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// Walks the notes of the section and returns "major.minor" of ours.
std::string version_from_notes(std::string const& notes)
{
    size_t at = 0;
    while (at + 12 <= notes.size()) {
        std::uint32_t namesz = le32(notes, at), descsz = le32(notes, at + 4), type = le32(notes, at + 8);
        size_t name_at = at + 12;
        size_t desc_at = name_at + ((namesz + 3) & ~3u);
        size_t next = desc_at + ((descsz + 3) & ~3u);
        if (namesz > notes.size() || descsz > notes.size() || next > notes.size())
            return {};
        std::string name = notes.substr(name_at, namesz);
        if (!name.empty() && name.back() == '\0')
            name.pop_back();
        if (type == 1 && name == note_owner && descsz >= 8)
            return std::to_string(le32(notes, desc_at)) + "." + std::to_string(le32(notes, desc_at + 4));
        at = next;
    }
    return {};
}

// Little-endian ELF of either class (the kit's machines are x86).
template<typename Ehdr, typename Shdr>
std::string version_from_elf(std::ifstream& in)
{
    Ehdr header {};
    if (!read_at(in, 0, header) || header.e_ident[EI_DATA] != ELFDATA2LSB)
        return {};
    if (header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 || header.e_shnum > 4096
        || header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<Shdr> sections(header.e_shnum);
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        if (!read_at(in, header.e_shoff + static_cast<std::uint64_t>(i) * sizeof(Shdr), sections[i]))
            return {};
    }
    auto names = bytes_at(in, sections[header.e_shstrndx].sh_offset, sections[header.e_shstrndx].sh_size);
    if (!names)
        return {};
    for (auto const& section : sections) {
        if (section.sh_name >= names->size() || section.sh_type == SHT_NOBITS)
            continue;
        if (std::strcmp(names->c_str() + section.sh_name, note_section) != 0)
            continue;
        auto notes = bytes_at(in, section.sh_offset, section.sh_size);
        return notes ? version_from_notes(*notes) : std::string();
    }
    return {};
}

// libX.so.M.N... -> "M.N"; libX.so.M -> "M.0".
std::string version_from_soname(std::string const& path)
{
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto so = name.rfind(".so.");
    if (so == std::string::npos)
        return {};
    std::string rest = name.substr(so + 4);
    std::vector<std::string> parts;
    std::string current;
    for (char c : rest) {
        if (c == '.') {
            parts.push_back(current);
            current.clear();
        } else if (c >= '0' && c <= '9') {
            current += c;
        } else {
            return {};
        }
    }
    parts.push_back(current);
    for (auto const& p : parts) {
        if (p.empty() || p.size() > 9)
            return {};
    }
    auto number = [](std::string const& s) { return std::to_string(std::stoul(s)); };
    return number(parts[0]) + "." + (parts.size() > 1 ? number(parts[1]) : std::string("0"));
}

}

std::string file_version(std::string const& path)
{
    if (entry_info(path).kind != EntryKind::File)
        return {};
    std::ifstream in(path, std::ios::binary);
    unsigned char ident[EI_NIDENT] = {};
    if (!in.read(reinterpret_cast<char*>(ident), sizeof ident))
        return {};
    if (std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return {};
    std::string version = ident[EI_CLASS] == ELFCLASS64 ? version_from_elf<Elf64_Ehdr, Elf64_Shdr>(in)
        : ident[EI_CLASS] == ELFCLASS32                  ? version_from_elf<Elf32_Ehdr, Elf32_Shdr>(in)
                                                         : std::string();
    if (!version.empty())
        return version;
    // A library reached through its development link (libX.so) takes the real file's name.
    auto resolved = real_path(path);
    return version_from_soname(resolved.is_error() ? path : resolved.value());
}

}
