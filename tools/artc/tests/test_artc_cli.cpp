// artc refuses what it cannot render faithfully, naming the fault, and writes
// nothing half-made.

#include "tests/support/ChildProcess.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace {

struct Refusal {
    char const* name;
    std::vector<std::string> images;   // NAME SVG W H KEY ... (SVG "dot" is a real file)
    char const* says;
};

void PrintTo(Refusal const& r, std::ostream* out) { *out << r.name; }

class ArtcRefuses : public testing::TestWithParam<Refusal> { };

TEST_P(ArtcRefuses, BadImageLists)
{
    std::string folder = testsupport::make_test_folder(std::string("artc_") + GetParam().name);
    std::ofstream(folder + "dot.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#00f"/></svg>)";
    std::vector<std::string> argv { ARTC_PATH, "--namespace", "art::t", "--header", folder + "T.h", "--include", "T.h",
        "--source", folder + "T.cpp", "--data", folder + "T.bin" };
    for (auto const& word : GetParam().images)
        argv.push_back(word == "dot" ? folder + "dot.svg" : word);
    auto result = testsupport::run(argv);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.output.find(GetParam().says), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(folder + "T.h"));
    EXPECT_FALSE(std::filesystem::exists(folder + "T.cpp"));
}

INSTANTIATE_TEST_SUITE_P(Artc, ArtcRefuses, testing::Values(
    Refusal { "incomplete", { "a", "dot", "4", "4" }, "NAME SVG WIDTH HEIGHT KEY" },
    Refusal { "zero_size", { "a", "dot", "0", "4", "none" }, "positive whole numbers" },
    Refusal { "bad_key", { "a", "dot", "4", "4", "red" }, "key must be" },
    Refusal { "bad_name", { "a-b", "dot", "4", "4", "none" }, "bad image name" },
    Refusal { "element_twice", { "a[1]", "dot", "4", "4", "none", "a[1]", "dot", "4", "4", "none" }, "given twice" },
    Refusal { "image_and_array", { "a", "dot", "4", "4", "none", "a[0]", "dot", "4", "4", "none" }, "both as an image and as an array" },
    Refusal { "missing_svg", { "a", "/nonexistent/a.svg", "4", "4", "none" }, "/nonexistent/a.svg" }),
    [](auto const& info) { return std::string(info.param.name); });

}
