// Writes the seed corpus of fuzz_count_zip_entries into a folder: small
// archives built byte by byte (plain, folders, a lying size, sizes after the
// data, a program stub in front, cut short), so no binary file is kept in git.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
    std::printf("seed corpus in %s\n", out.c_str());
    return 0;
}
