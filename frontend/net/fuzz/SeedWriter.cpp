// Turns the text seeds of a binary format into the bytes they stand for:
// every "\xHH" becomes that byte, "\\" a backslash, anything else itself.
// Usage: SeedWriter SOURCE_FOLDER OUTPUT_FOLDER (NAME.txt -> NAME).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: SeedWriter SOURCE_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    std::filesystem::create_directories(argv[2]);
    for (auto const& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string bytes;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
                bytes += '\\';
                ++i;
            } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
                bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                bytes += text[i];
            }
        }
        std::ofstream(std::filesystem::path(argv[2]) / entry.path().stem(), std::ios::binary) << bytes;
    }
    return 0;
}
