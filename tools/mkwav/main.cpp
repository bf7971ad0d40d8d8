// mkwav: synthesises the typing game's explosion sound as a wave file
// (PCM, 16 bits, mono, 22050 Hz): a burst of noise through a falling low-pass
// filter with a fast attack and an exponential decay, plus a low thump.
// The same file every time (fixed seed).
//
// mkwav --explosion OUT.wav

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put16(std::string& out, uint16_t v) { out += char(v & 0xFF); out += char(v >> 8); }
void put32(std::string& out, uint32_t v) { put16(out, uint16_t(v & 0xFFFF)); put16(out, uint16_t(v >> 16)); }

}

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "--explosion") {
        std::fprintf(stderr, "usage: mkwav --explosion OUT.wav\n");
        return 1;
    }
    constexpr int rate = 22050;
    constexpr double seconds = 0.7;
    int count = int(rate * seconds);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    uint32_t seed = 12345;
    double low = 0, lower = 0;
    for (int i = 0; i < count; ++i) {
        double t = double(i) / rate;
        seed = seed * 1664525u + 1013904223u;
        double noise = (seed >> 8) / double(1 << 24) * 2 - 1;
        // The filter closes as the blast fades: bright crack, dark rumble.
        double cutoff = 0.05 + 0.6 * std::exp(-t * 9);
        low += cutoff * (noise - low);
        lower += 0.5 * cutoff * (low - lower);
        double envelope = std::min(1.0, t / 0.004) * std::exp(-t * 6.5);
        double thump = std::sin(2 * M_PI * (60 - 25 * t) * t) * std::exp(-t * 10);
        double v = (lower * 1.8 + low * 0.6) * envelope + 0.5 * thump;
        samples[size_t(i)] = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 30000));
    }
    std::string out = "RIFF";
    put32(out, uint32_t(36 + count * 2));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, uint32_t(count * 2));
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out;
    if (!file.flush()) {
        std::fprintf(stderr, "mkwav: %s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
