// mkvideo end to end: a small scene becomes an AVI that the media framework
// reads back with the size, length and streams the player expects.

#include "tests/support/ChildProcess.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(Mkvideo, RendersASceneIntoAPlayableVideoAndNamesItsSources)
{
    std::string folder = testsupport::make_test_folder("mkvideo_render");
    std::ofstream(folder + "dot.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4" fill="#fc0"/></svg>)";
    std::ofstream(folder + "tiny.scene") << "video 64 48 10 1.5\n"
                                             "picture dot dot.svg 8 8\n"
                                             "draw dot 0 1.5 0 0 56 40\n"
                                             "pointer 0 10 10\n"
                                             "click 0.5 left\n"
                                             "caption 0 36 64 12 #000000 #ffffff 8 Γεια σου!\n";
    auto made = testsupport::run({ MKVIDEO_PATH, folder + "tiny.scene", folder + "tiny.avi", "--depfile", folder + "tiny.d" });
    ASSERT_EQ(made.status, 0) << made.output;

    auto found = testsupport::run({ "gst-discoverer-1.0", folder + "tiny.avi" });
    ASSERT_EQ(found.status, 0) << found.output;
    EXPECT_NE(found.output.find("Duration: 0:00:01.500000000"), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("Width: 64"), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("Height: 48"), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("JPEG"), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("Raw 16-bit PCM audio"), std::string::npos) << found.output;

    std::ifstream dep(folder + "tiny.d");
    std::string text((std::istreambuf_iterator<char>(dep)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(folder + "tiny.avi:"), std::string::npos) << text;
    EXPECT_NE(text.find(folder + "dot.svg"), std::string::npos) << text;
}

TEST(Mkvideo, ABadSceneLeavesNoVideoAndSaysWhy)
{
    std::string folder = testsupport::make_test_folder("mkvideo_bad");
    std::ofstream(folder + "bad.scene") << "video 64 48 10 1\npicture dot missing.svg 8 8\n";
    auto made = testsupport::run({ MKVIDEO_PATH, folder + "bad.scene", folder + "bad.avi" });
    EXPECT_NE(made.status, 0);
    EXPECT_NE(made.output.find("missing.svg"), std::string::npos) << made.output;
    EXPECT_FALSE(std::ifstream(folder + "bad.avi").good());
}

}
