#include "common/frmSplashMsg.h"
#include "common/modUnzip.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

using testsupport::eventually;

namespace {

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
    bool operator==(Geometry const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Geometry const& g)
{
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

Geometry geometry_of(testsupport::XSession& session, std::string const& id)
{
    auto r = session.xdotool({ "getwindowgeometry", id });
    std::smatch m;
    Geometry g;
    if (std::regex_search(r.output, m, std::regex(R"(Position: (-?\d+),(-?\d+)[\s\S]*Geometry: (\d+)x(\d+))"))) {
        g.x = std::stoi(m[1]);
        g.y = std::stoi(m[2]);
        g.width = std::stoi(m[3]);
        g.height = std::stoi(m[4]);
    }
    return g;
}

// The screen as rows of 0xRRGGBB, through ImageMagick's PPM output.
std::vector<uint32_t> grab(testsupport::XSession& session, std::string const& file, int& width)
{
    session.run_on_display({ "import", "-window", "root", "-depth", "8", file });
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (auto& p : pixels) {
        unsigned char rgb[3] = {};
        in.read(reinterpret_cast<char*>(rgb), 3);
        p = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    return pixels;
}

// Our visible windows (by process id), whose _NET_WM_NAME is the caption.
testsupport::RunResult find_splash(testsupport::XSession& session)
{
    auto r = session.xdotool({ "search", "--onlyvisible", "--pid", std::to_string(::getpid()) });
    testsupport::RunResult found;
    std::istringstream ids(r.output);
    for (std::string id; std::getline(ids, id);) {
        auto name = session.run_on_display({ "xprop", "-id", id, "_NET_WM_NAME" }).output;
        if (name.find("\"Παρακαλώ περιμένετε...\"") != std::string::npos) {
            found.status = 0;
            found.output = id;
        }
    }
    return found;
}

bool region_differs(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b, int width, int x, int y, int w, int h)
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (a[size_t(row) * width + col] != b[size_t(row) * width + col])
                return true;
    return false;
}

}

TEST(SplashWindow, CentredInWorkAreaAndTextChangesInPlace)
{
    auto session = testsupport::XSession::start(1024, 768);
    ASSERT_TRUE(session);
    for (auto const& [name, value] : session->environment())
        ::setenv(name.c_str(), value.c_str(), 1);
    ASSERT_FALSE(platform::ui::initialize(0, nullptr).is_error());

    ShowSplashMessage("Υπολογισμός αρχείων...");
    std::string id;
    ASSERT_TRUE(eventually([&] {
        platform::ui::do_events();
        auto r = find_splash(*session);
        id = r.output;
        return r.status == 0 && !id.empty();
    }));

    // Centred in the work area the window manager reports.
    auto area = session->run_on_display({ "xprop", "-root", "_NET_WORKAREA" }).output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(area, m, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))"))) << area;
    platform::ui::Rect work { std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]) };
    auto expected_place = fSplashPosition(work, 442, 73);
    Geometry expected { expected_place.x, expected_place.y, 442, 73 };
    Geometry before;
    EXPECT_TRUE(eventually([&] {
        platform::ui::do_events();
        before = geometry_of(*session, id);
        return before == expected;
    })) << before << " expected " << expected;

    std::string folder = testsupport::make_test_folder("xtest_splash");
    int width = 0;
    platform::ui::do_events();
    auto first = grab(*session, folder + "/first.ppm", width);

    ShowSplashMessage("Εξαγωγή αρχείων Joomla! (45%)");
    std::vector<uint32_t> second;
    // Label1's place on the screen changes; the window stays where it was.
    int lx = before.x + 16, ly = before.y + 32;
    EXPECT_TRUE(eventually([&] {
        platform::ui::do_events();
        second = grab(*session, folder + "/second.ppm", width);
        return region_differs(first, second, width, lx, ly, 409, 17);
    }));
    EXPECT_EQ(geometry_of(*session, id), before);
    EXPECT_FALSE(region_differs(first, second, width, before.x, before.y, 442, 30)); // frame and panel top unchanged
    ASSERT_NE(SplashMsgIfLoaded(), nullptr);
    EXPECT_EQ(SplashMsgIfLoaded()->Label1().text(), "Εξαγωγή αρχείων Joomla! (45%)");

    // Hiding unloads it; showing again loads and centres it anew.
    ShowSplash("", true);
    EXPECT_EQ(SplashMsgIfLoaded(), nullptr);
    EXPECT_TRUE(eventually([&] {
        platform::ui::do_events();
        auto r = find_splash(*session);
        return r.output.empty();
    }));
    ShowSplash("Επανεκκίνηση υπηρεσίας", false);
    EXPECT_TRUE(eventually([&] {
        platform::ui::do_events();
        auto r = find_splash(*session);
        return !r.output.empty() && geometry_of(*session, r.output) == expected;
    }));

    // An extraction in the front end shows its progress in the same window.
    std::string src = folder + "/site";
    std::filesystem::create_directories(src);
    for (int i = 0; i < 12; ++i)
        std::ofstream(src + "/f" + std::to_string(i) + ".php") << "<?php echo " << i << ";";
    std::string zip = "cd '" + src + "' && zip -q -r ../base.zip .";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    modUnzip::UnzipTotal = modUnzip::fCountZipEntries(folder + "/base.zip");
    modUnzip::UnzipDone = 0;
    modUnzip::UnzipStep = 4;
    modUnzip::UnzipLabel = "Joomla!";
    EXPECT_TRUE(modUnzip::fUnzipTo(folder + "/base.zip", folder + "/htdocs/pupil", true));
    ASSERT_NE(SplashMsgIfLoaded(), nullptr);
    EXPECT_EQ(SplashMsgIfLoaded()->Label1().text(), "Εξαγωγή αρχείων Joomla! (100%)");
    EXPECT_EQ(geometry_of(*session, find_splash(*session).output), expected);
    UnloadSplashMessage();
}
