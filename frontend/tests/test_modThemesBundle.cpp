// The theme bundle data.dat: cipher, layout, unpacking into the theme folder,
// the key setting, and the bundle the build makes.

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/modThemes.h"
#include "frontend/modThemesKey.h"
#include "tests/support/TestFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

using testsupport::TestFolder;

namespace {

std::string hex(std::string const& bytes)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A bundle file enciphered with the key, from its plain text.
void write_bundle(TestFolder const& folder, std::string const& plain, std::string const& key = "TestKey")
{
    folder.write("data.dat", modThemes::fRC4(plain, key));
}

}

TEST(ThemeBundle, RC4MatchesThePublishedVectors)
{
    EXPECT_EQ(hex(modThemes::fRC4("Plaintext", "Key")), "BBF316E8D940AF0AD3");
    EXPECT_EQ(hex(modThemes::fRC4("Attack at dawn", "Secret")), "45A01F645FC35B383552544B9BF5");
    EXPECT_EQ(modThemes::fRC4(modThemes::fRC4("any bytes\0\xff", "k"), "k"), std::string("any bytes\0\xff"));
}

TEST(ThemeBundle, EntryWithFoldersWritesTheFirstTenBodyCharacters)
{
    TestFolder folder;
    std::filesystem::create_directories(folder / "theme");
    write_bundle(folder, "images\\icons\\a.gif|1|10[[oo]]0123456789ABCDEF");
    EXPECT_EQ(modThemes::UnpackThemeBundle(folder / "data.dat", folder / "theme", "TestKey"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "theme/images"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "theme/images/icons"));
    EXPECT_EQ(folder.read("theme/images/icons/a.gif"), "0123456789");
}

// Links planted in the theme folder, where a file or a folder level goes,
// are replaced; the files they point to stay as they were.
TEST(ThemeBundle, LinksInTheThemeFolderAreReplacedNotFollowed)
{
    TestFolder folder;
    std::filesystem::create_directories(folder / "theme");
    std::filesystem::create_directories(folder / "outside");
    folder.write("outside/victim.tpl", "precious");
    folder.write("outside/a.gif", "precious");
    std::filesystem::create_symlink(folder / "outside/victim.tpl", folder / "theme/main.tpl");
    std::filesystem::create_directory_symlink(folder / "outside", folder / "theme/images");
    write_bundle(folder, "main.tpl|1|3||images\\a.gif|4|6[[oo]]<p>GIF");
    EXPECT_EQ(modThemes::UnpackThemeBundle(folder / "data.dat", folder / "theme", "TestKey"), 2);
    EXPECT_EQ(folder.read("outside/victim.tpl"), "precious");
    EXPECT_EQ(folder.read("outside/a.gif"), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "theme/main.tpl"));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "theme/images"));
    EXPECT_EQ(folder.read("theme/main.tpl"), "<p>");
    EXPECT_EQ(folder.read("theme/images/a.gif"), "GIF");
}

TEST(ThemeBundle, SeveralEntriesAndMalformedOnesSkipped)
{
    bool found = false;
    auto entries = modThemes::fParseThemeBundle(
        "main.tpl|1|3||a.js|4|5||two|fields||x|1|2|3||bad|one|2||late|9|99||empty|6|5||before|0|2[[OO]]tplJSrest", &found);
    EXPECT_TRUE(found);
    std::vector<std::pair<std::string, std::string>> got;
    for (auto const& e : entries)
        got.emplace_back(e.path, e.content);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>> {
                       { "main.tpl", "tpl" }, { "a.js", "JS" }, { "late", "t" }, { "empty", "" } }));
}

TEST(ThemeBundle, BinaryBytesSurviveTheRoundTrip)
{
    std::string picture;
    for (int i = 0; i < 256; ++i)
        picture += char(i);
    picture += "[[oo]]|||"; // body text that looks like layout changes nothing
    std::string plain = modThemes::fBuildThemeBundle({ { "images\\all.bin", picture }, { "main.tpl", "<html>" } });

    TestFolder folder;
    std::filesystem::create_directories(folder / "theme");
    write_bundle(folder, plain);
    EXPECT_EQ(modThemes::UnpackThemeBundle(folder / "data.dat", folder / "theme", "TestKey"), 2);
    EXPECT_EQ(folder.read("theme/images/all.bin"), picture);
    EXPECT_EQ(folder.read("theme/main.tpl"), "<html>");
}

TEST(ThemeBundle, PathsThatLeaveTheThemeFolderAreSkipped)
{
    struct Case {
        std::string stored, safe;
    };
    for (auto const& c : std::vector<Case> {
             { "main.tpl", "main.tpl" },
             { "images\\icons\\a.gif", "images/icons/a.gif" },
             { "images/a.gif", "images/a.gif" },
             { "images\\\\.\\a.gif", "images/a.gif" },
             { "..\\evil", "" },
             { "images\\..\\..\\evil", "" },
             { "\\etc\\evil", "" },
             { "/etc/evil", "" },
             { "images\\", "" },
             { std::string("a\0b", 3), "" },
             { "", "" },
         })
        EXPECT_EQ(modThemes::fSafeBundlePath(c.stored), c.safe) << "stored path '" << c.stored << "'";

    TestFolder folder;
    std::filesystem::create_directories(folder / "a/b/theme");
    write_bundle(folder, "..\\evil|1|4||..\\..\\..\\evil2|1|4||ok.txt|1|4[[oo]]EVIL");
    EXPECT_EQ(modThemes::UnpackThemeBundle(folder / "data.dat", folder / "a/b/theme", "TestKey"), 1);
    EXPECT_EQ(folder.read("a/b/theme/ok.txt"), "EVIL");
    EXPECT_FALSE(std::filesystem::exists(folder / "a/b/evil"));
    EXPECT_FALSE(std::filesystem::exists(folder / "evil2"));
}

TEST(ThemeBundle, NoSeparatorWritesNothingAndKeepsEarlierFiles)
{
    TestFolder folder;
    folder.write("theme/main.tpl", "from an earlier run");
    for (std::string plain : { std::string("main.tpl|1|3 no separator"), std::string() }) {
        write_bundle(folder, plain);
        EXPECT_EQ(modThemes::UnpackThemeBundle(folder / "data.dat", folder / "theme", "TestKey"), 0);
    }
    // Deciphered with the wrong key: no "[[oo]]" either.
    write_bundle(folder, "main.tpl|1|3[[oo]]new", "OtherKey");
    EXPECT_EQ(modThemes::UnpackThemeBundle(folder / "data.dat", folder / "theme", "TestKey"), 0);
    EXPECT_EQ(modThemes::UnpackThemeBundle(folder / "missing.dat", folder / "theme", "TestKey"), 0);
    EXPECT_EQ(folder.read("theme/main.tpl"), "from an earlier run");
}

TEST(ThemeBundle, KeyIsASettingWithTheBuildsDefault)
{
    TestFolder root(TestFolder::Root::Yes);
    EXPECT_EQ(modThemes::fThemeBundleKey(), modThemes::kDefaultThemeBundleKey);
    using namespace modGeneral;
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, modMain::kInstallationKey);
    RegWriteString(HKEY_LOCAL_MACHINE, modMain::kInstallationKey, modThemes::kThemeKeyValueName, "SchoolOwnKey");
    EXPECT_EQ(modThemes::fThemeBundleKey(), "SchoolOwnKey");
}

// The bundle the build packs from art/theme: it opens with the default key
// and its page has every place the front end fills and every element it uses.
TEST(ThemeBundle, BuiltBundleHoldsTheWholeTheme)
{
    // The test program lies in <build>/frontend/tests, the kit in <build>/kit.
    auto bundle = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../kit/data.dat";
    if (!std::filesystem::exists(bundle))
        GTEST_SKIP() << "the theme bundle is not built (target theme_bundle)";
    TestFolder folder;
    std::filesystem::create_directories(folder / "theme");
    int written = modThemes::UnpackThemeBundle(bundle.string(), folder / "theme", modThemes::kDefaultThemeBundleKey);
    ASSERT_GT(written, 3);
    std::string page = modThemes::LoadTemplate("main.tpl", folder / "theme");
    for (char const* expected : { "charset=windows-1253", "lang=\"el\"", "<!-- COMMERCIAL -->", "[[exit-button]]",
             "scroll=\"no\"", "id=\"urls\"", "id=\"load-urls\"", "name=\"username\"", "name=\"password\"",
             "name=\"create\"", "name=\"visit\"", "name=\"exit\"", "\"goto\"", "Παιχνίδια" })
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
    for (auto const& game : { "move", "click", "moveclick", "doubleclick", "dragndrop", "rightclick",
             "rightclickselect", "backspacedelete", "keyboard" })
        EXPECT_NE(page.find("name=\"run\" rel=\"" + std::string(game) + "\""), std::string::npos) << game;
    EXPECT_EQ(page.find("[[theme_path]]"), std::string::npos);
    EXPECT_EQ(page.find("src=\"morvane.js\""), std::string::npos) << "the page's script is inlined";
    EXPECT_TRUE(std::filesystem::exists(folder / "theme/images/click.svg"));
}

// The packer stores text files and the names in the header in code page
// 1253; a character that code page cannot hold must stop the build rather
// than vanish from the page.
TEST(ThemeBundle, PackerRefusesTextTheCodePageCannotHold)
{
    auto packer = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../tools/mkbundle/mkbundle";
    if (!std::filesystem::exists(packer))
        GTEST_SKIP() << "the packer is not built (target mkbundle)";
    TestFolder folder;
    folder.write("src/main.tpl", "Καλημέρα \xe2\x98\x83"); // a snowman has no place in code page 1253
    folder.write("src/ok.tpl", "Καλημέρα");
    folder.write("src/εικόνες/ήλιος.svg", "<svg/>"); // a name with Greek letters
    auto pack = [&](char const* files) {
        std::string command = packer.string() + " --root '" + folder.path() + "/src' --out '" + folder.path()
            + "/data.dat' " + files + " 2>/dev/null";
        return std::system(command.c_str());
    };
    EXPECT_NE(pack("main.tpl"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "data.dat"));
    ASSERT_EQ(pack("ok.tpl 'εικόνες/ήλιος.svg'"), 0);
    std::filesystem::create_directories(folder / "theme");
    EXPECT_EQ(modThemes::UnpackThemeBundle(folder / "data.dat", folder / "theme", modThemes::kDefaultThemeBundleKey), 2);
    EXPECT_EQ(folder.read("theme/ok.tpl"), "\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1");
    // The header holds the name in code page 1253 too, so it comes out as it went in.
    EXPECT_EQ(folder.read("theme/εικόνες/ήλιος.svg"), "<svg/>");
}
