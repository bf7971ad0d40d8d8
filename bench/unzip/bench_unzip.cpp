// Extraction of a 2000-file archive through fUnzipTo with progress every 100
// entries, side by side with `unzip -q -o` on the same archive, into a fresh
// folder each round. Prints the median of each and their ratio (goal <= 1.1).
//
//   bench_unzip [rounds]
#include "common/modUnzip.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    fs::path root = fs::temp_directory_path() / ("morvane-bench-unzip-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::path src = root / "src";
    // A site-like tree: 2000 text files of 200 B to 6 KB in 40 folders.
    for (int i = 0; i < 2000; ++i) {
        fs::path file = src / ("folder" + std::to_string(i % 40)) / ("file" + std::to_string(i) + ".php");
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        int lines = 4 + (i * 37) % 120;
        for (int l = 0; l < lines; ++l)
            out << "<?php // line " << l << " of file " << i << " echo 'Καλημέρα';\n";
    }
    std::string archive = (root / "site.zip").string();
    std::string make = "cd '" + src.string() + "' && zip -q -r '" + archive + "' .";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "zip failed\n");
        return 1;
    }

    long updates = 0;
    modUnzip::SetUnzipProgressDisplay([&](long, long) { ++updates; });
    std::vector<double> ours, theirs, counting;
    for (int r = 0; r < rounds; ++r) {
        fs::path a = root / ("ours" + std::to_string(r));
        auto t0 = Clock::now();
        modUnzip::UnzipTotal = modUnzip::fCountZipEntries(archive);
        counting.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        modUnzip::UnzipDone = 0;
        modUnzip::UnzipStep = 100;
        modUnzip::UnzipLabel = "Joomla!";
        bool ok = modUnzip::fUnzipTo(archive, a.string(), true);
        auto t1 = Clock::now();
        if (!ok) {
            std::fprintf(stderr, "fUnzipTo failed\n");
            return 1;
        }
        fs::path b = root / ("unzip" + std::to_string(r));
        std::string command = "unzip -q -o '" + archive + "' -d '" + b.string() + "'";
        auto t2 = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "unzip failed\n");
            return 1;
        }
        auto t3 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        theirs.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        fs::remove_all(a);
        fs::remove_all(b);
    }
    double o = median(ours), t = median(theirs);
    std::printf("archive: 2000 files, %lld bytes; %d rounds, %ld progress updates\n",
        (long long)fs::file_size(archive), rounds, updates);
    std::printf("fUnzipTo (count + extract + progress): median %.1f ms\n", o);
    std::printf("  of which fCountZipEntries:           median %.1f ms\n", median(counting));
    std::printf("unzip -q -o:                           median %.1f ms\n", t);
    std::printf("ratio: %.2f (goal <= 1.10)\n", o / t);
    fs::remove_all(root);
    return 0;
}
