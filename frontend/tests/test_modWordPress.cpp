// What each WordPress site gets of its own: the upload caps of the settings,
// its keys, the file that hands both to configuration.php, and the links to
// the shared code.

#include "site/modWordPress.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;
namespace sys = platform::sys;
using namespace std::chrono_literals;

namespace {

struct CapsCase {
    char const* name;
    char const* fileMb;
    char const* siteMb;
    std::uint64_t fileBytes, siteBytes;
};

constexpr std::uint64_t MB = 1 << 20;

}

class UploadCapsSetting : public ::testing::TestWithParam<CapsCase> { };

TEST_P(UploadCapsSetting, WholePositiveMegabytesOrTheDefaults)
{
    auto caps = modWordPress::fUploadCaps(GetParam().fileMb, GetParam().siteMb);
    EXPECT_EQ(caps.fileBytes, GetParam().fileBytes);
    EXPECT_EQ(caps.siteBytes, GetParam().siteBytes);
}

INSTANTIATE_TEST_SUITE_P(modWordPress, UploadCapsSetting,
    ::testing::Values(CapsCase { "Absent", "", "", 8 * MB, 100 * MB },
        CapsCase { "Set", "20", "500", 20 * MB, 500 * MB },
        CapsCase { "Zero", "0", "0", 8 * MB, 100 * MB },
        CapsCase { "NotANumber", "-1", "12abc", 8 * MB, 100 * MB },
        CapsCase { "Blanks", " 5", "5 ", 8 * MB, 100 * MB },
        CapsCase { "Overflowing", "99999999999999999999", "1048577", 8 * MB, 100 * MB }),
    [](auto const& info) { return std::string(info.param.name); });

// Eight different keys of 64 characters, new for every site, and a site.php
// that PHP reads back as the same keys and caps (quotes and backslashes in a
// value are escaped).
TEST(modWordPress, KeysAndSiteSettingsReadBackByPhp)
{
    auto first = modWordPress::fMakeKeys();
    ASSERT_EQ(first.size(), 8u);
    std::set<std::string> values;
    for (auto const& [name, value] : first) {
        EXPECT_EQ(value.size(), 64u) << name;
        values.insert(value);
    }
    EXPECT_EQ(values.size(), 8u);
    EXPECT_NE(first, modWordPress::fMakeKeys());

    std::string const file = testsupport::make_current_test_folder() + "site.php";
    modWordPress::Keys keys = first;
    keys.back().second = "it's \\ odd";
    ASSERT_FALSE(sys::write_file(file, modWordPress::fSiteSettings(keys, { 3 * MB, 50 * MB })).is_error());
    auto ran = sys::run_and_capture({ "php", "-n", "-r",
                                        "$s = require $argv[1]; echo $s['keys']['AUTH_KEY'], '|', $s['keys']['NONCE_SALT'], "
                                        "'|', $s['upload_file_bytes'], '|', $s['upload_site_bytes'];",
                                        file },
        30s);
    ASSERT_FALSE(ran.is_error());
    EXPECT_EQ(ran.value().output, keys.front().second + "|it's \\ odd|3145728|52428800");
}

// Every entry of the code folder is linked but the site's own and those no
// site serves; themes and languages are linked into the site's wp-content.
// An entry already in the site folder is an error, not overwritten.
TEST(modWordPress, SharedCodeIsLinkedIntoTheSiteFolder)
{
    std::string const root = testsupport::make_current_test_folder();
    std::string const code = root + "code";
    for (char const* folder : { "", "/wp-admin", "/wp-includes", "/wp-content", "/wp-content/themes",
             "/wp-content/languages", "/wp-content/plugins" })
        fs::create_directories(code + folder);
    for (char const* file : { "/index.php", "/wp-login.php", "/wp-config.php", "/wp-config-sample.php", "/readme.html" })
        ASSERT_FALSE(sys::write_file(code + file, "x").is_error());
    std::string const site = root + "site/";
    fs::create_directories(site + "wp-content");

    ASSERT_FALSE(modWordPress::LinkSharedCode(site, code).is_error());
    std::set<std::string> linked;
    for (auto const& entry : fs::recursive_directory_iterator(site)) {
        if (entry.is_symlink())
            linked.insert(entry.path().lexically_relative(site).string() + " -> " + fs::read_symlink(entry.path()).string());
    }
    EXPECT_EQ(linked, (std::set<std::string> { "index.php -> " + code + "/index.php",
                          "wp-admin -> " + code + "/wp-admin", "wp-includes -> " + code + "/wp-includes",
                          "wp-login.php -> " + code + "/wp-login.php",
                          "wp-content/themes -> " + code + "/wp-content/themes",
                          "wp-content/languages -> " + code + "/wp-content/languages" }));

    std::string const again = root + "again/";
    fs::create_directories(again + "wp-content");
    ASSERT_FALSE(sys::write_file(again + "index.php", "mine").is_error());
    EXPECT_TRUE(modWordPress::LinkSharedCode(again, code).is_error());
    EXPECT_EQ(sys::read_file(again + "index.php").value_or(""), "mine");
}
