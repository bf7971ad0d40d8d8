// Writes the seed corpus of fuzz_count_zip_entries into a folder: small
// archives built byte by byte (plain, folders, a lying size, sizes after the
// data, a program stub in front, cut short), so no binary file is kept in git.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put16(std::string& s, unsigned v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); }
void put32(std::string& s, uint32_t v) { put16(s, v & 0xFFFF); put16(s, v >> 16); }

std::string local(std::string const& name, std::string const& data, uint32_t stated_size, unsigned flags = 0, std::string const& extra = {})
{
    std::string s = "PK\x03\x04";
    put16(s, 20);        // version needed
    put16(s, flags);     // bit 3: sizes after the data
    put16(s, 0);         // stored
    put32(s, 0x00210000); // time and date
    put32(s, 0);          // crc (not checked by the walk)
    put32(s, stated_size);
    put32(s, stated_size);
    put16(s, unsigned(name.size()));
    put16(s, unsigned(extra.size()));
    return s + name + extra + data;
}

uint32_t crc32(std::string const& data)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

struct Member {
    std::string name;
    std::string data;
    uint32_t unix_mode = 0100644;
};

// A complete stored archive: local headers, central directory, end record.
std::string archive(std::vector<Member> const& members, std::string const& prefix = {})
{
    std::string body;
    std::string directory;
    for (auto const& m : members) {
        uint32_t offset = uint32_t(body.size());
        uint32_t crc = crc32(m.data);
        std::string h = "PK\x03\x04";
        put16(h, 20);
        put16(h, 0x0800); // UTF-8 names
        put16(h, 0);
        put32(h, 0x00210000);
        put32(h, crc);
        put32(h, uint32_t(m.data.size()));
        put32(h, uint32_t(m.data.size()));
        put16(h, unsigned(m.name.size()));
        put16(h, 0);
        body += h + m.name + m.data;
        std::string c = "PK\x01\x02";
        put16(c, 0x031E); // made by Unix
        put16(c, 20);
        put16(c, 0x0800);
        put16(c, 0);
        put32(c, 0x00210000);
        put32(c, crc);
        put32(c, uint32_t(m.data.size()));
        put32(c, uint32_t(m.data.size()));
        put16(c, unsigned(m.name.size()));
        put16(c, 0);
        put16(c, 0);
        put16(c, 0);
        put16(c, 0);
        put32(c, m.unix_mode << 16);
        put32(c, offset);
        directory += c + m.name;
    }
    std::string end = "PK\x05\x06";
    put16(end, 0);
    put16(end, 0);
    put16(end, unsigned(members.size()));
    put16(end, unsigned(members.size()));
    put32(end, uint32_t(directory.size()));
    put32(end, uint32_t(body.size()));
    put16(end, 0);
    return prefix + body + directory + end;
}

std::string end_record(unsigned entries)
{
    std::string s = "PK\x05\x06";
    put16(s, 0);
    put16(s, 0);
    put16(s, entries);
    put16(s, entries);
    put32(s, 0);
    put32(s, 0);
    put16(s, 0);
    return s;
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    auto write = [&](char const* name, std::string const& bytes) {
        std::ofstream(out / name, std::ios::binary) << bytes;
    };
    std::string two = local("a.txt", "hello", 5) + local("b/c.txt", "world!", 6);
    write("plain", two + end_record(2));
    write("folders", local("d/", "", 0) + local("d/empty", "", 0) + local("d/f", "xy", 2, 0, "UT\x05\x00\x01\x00\x00\x00\x00") + end_record(3));
    write("lying_size", local("a", "abc", 0xFFFFFF00u) + local("b", "d", 1));
    write("sizes_after_data", local("a", "abcdef", 0, 8) + "PK\x07\x08" + std::string(12, '\0') + local("b", "d", 1));
    write("stub_in_front", std::string("\x7f" "ELF stub\n", 10) + two + end_record(2));
    write("cut_short", two.substr(0, two.size() - 3));
    write("empty", "");
    write("complete", archive({ { "site/", "", 040755 }, { "site/index.php", "<?php echo 1;" }, { "site/Αρχείο.txt", "text" } }));
    write("hostile_names", archive({ { "../up.txt", "x" }, { "a/../../up2.txt", "y" }, { "/abs.txt", "z" }, { "..\\win.txt", "w" }, { "ok.txt", "ok" } }));
    write("link_entry", archive({ { "link", "../../..", 0120777 }, { "link/inside.txt", "q" } }));
    write("complete_behind_stub", archive({ { "readme.txt", "payload" } }, std::string(300, 'S')));
    std::printf("seed corpus in %s\n", out.c_str());
    return 0;
}
