// The page template: placeholders, script inlining, the window-dependent
// steps, file URLs, and the site-list texts.

#include "frontend/modThemes.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using testsupport::TestFolder;

TEST(ToFileUrl, FolderAsFileAddress)
{
    EXPECT_EQ(modThemes::ToFileUrl("/home/pupil/.local/share/Veltrano/MorvaneJoomla/theme"),
        "file:///home/pupil/.local/share/Veltrano/MorvaneJoomla/theme");
    EXPECT_EQ(modThemes::ToFileUrl("/home/Documents and Settings/x"), "file:///home/Documents%20and%20Settings/x");
    // Characters that would end or garble an address.
    EXPECT_EQ(modThemes::ToFileUrl("/a%b/c#d/e?f"), "file:///a%25b/c%23d/e%3Ff");
}

TEST(InlineScripts, EachTagBecomesItsFileInline)
{
    TestFolder theme;
    theme.write("a.js", "var a = 1;");
    theme.write("b.js", "var b = \"\xe2\xe7\xf4\xe1\";"); // code page 1253 on disk
    std::string page = "<head><SCRIPT type=\"text/javascript\" SRC=\"a.js\"></script>"
                       "<script type=\"text/javascript\" src=\"b.js\"></script></head>"
                       "<body><script type=\"text/javascript\" src=\"a.js\"></SCRIPT></body>";
    EXPECT_EQ(modThemes::InlineScripts(page, theme.path()),
        "<head><script type=\"text/javascript\">var a = 1;</script>"
        "<script type=\"text/javascript\">var b = \"βητα\";</script></head>"
        "<body><script type=\"text/javascript\">var a = 1;</script></body>");
}

TEST(InlineScripts, MissingFileGivesAnEmptyScript)
{
    TestFolder theme;
    EXPECT_EQ(modThemes::InlineScripts("x<script type=\"text/javascript\" src=\"none.js\"></script>y", theme.path()),
        "x<script type=\"text/javascript\"></script>y");
}

TEST(InlineScripts, TagsThatNeverCloseAreLeftAndPassed)
{
    TestFolder theme;
    theme.write("ok.js", "ok();");
    struct Case {
        char const* what;
        std::string page, expected;
    };
    std::string start = "<script type=\"text/javascript\" src=\"";
    for (auto const& c : std::vector<Case> {
             { "no closing quote", start + "never", start + "never" },
             { "other end of tag", start + "ok.js\" defer></script>", start + "ok.js\" defer></script>" },
             { "an unclosed tag before a good one", start + "ok.js\">" + start + "ok.js\"></script>",
                 start + "ok.js\"><script type=\"text/javascript\">ok();</script>" },
         })
        EXPECT_EQ(modThemes::InlineScripts(c.page, theme.path()), c.expected) << c.what;
}

TEST(InlineScripts, ScriptHoldingATagIsNotInlinedIntoItself)
{
    TestFolder theme;
    theme.write("self.js", "document.write('<script type=\"text/javascript\" src=\"self.js\"></script>');");
    std::string out = modThemes::InlineScripts("<script type=\"text/javascript\" src=\"self.js\"></script>", theme.path());
    EXPECT_EQ(out, "<script type=\"text/javascript\">document.write('<script type=\"text/javascript\" "
                   "src=\"self.js\"></script>');</script>");
}

TEST(LoadTemplate, FillsThePlaceholdersThatDoNotDependOnTheWindow)
{
    TestFolder root;
    std::string theme = root / "my theme";
    std::filesystem::create_directories(theme);
    std::ofstream(theme + "/main.tpl", std::ios::binary)
        << "<html lang=\"[[LANGUAGE]]\"><meta charset=\"[[characterset]]\"><title>[[PageTitle]]</title>"
           "<img src=\"[[theme_path]]/images/a.svg\">\xc3\xe5\xe9\xe1"
           "<script type=\"text/javascript\" src=\"s.js\"></script>[[exit-button]]<!-- COMMERCIAL --></html>";
    std::ofstream(theme + "/s.js", std::ios::binary) << "url('[[theme_path]]');";
    std::string url = "file://" + root.path() + "/my%20theme";
    EXPECT_EQ(modThemes::LoadTemplate("main.tpl", theme),
        "<html lang=\"el\"><meta charset=\"windows-1253\"><title>Morvane Parvik</title>"
        "<img src=\"" + url + "/images/a.svg\">Γεια"
        "<script type=\"text/javascript\">url('" + url + "');</script>[[exit-button]]<!-- COMMERCIAL --></html>");
}

TEST(LoadTemplate, MissingTemplateShowsWhichFile)
{
    TestFolder theme;
    EXPECT_EQ(modThemes::LoadTemplate("main.tpl", theme.path()), "file not found: main.tpl");
}

struct ScreenCase {
    char const* name;
    int width, height;
    modThemes::WindowKind kind;
    char const* scroll;
    char const* exit_button;
};

class FinishPage : public testing::TestWithParam<ScreenCase> { };

TEST_P(FinishPage, DependsOnTheScreen)
{
    auto const& c = GetParam();
    EXPECT_EQ(modThemes::fWindowKindFor(c.width, c.height), c.kind);
    std::string page = "<body SCROLL=\"No\"><a style=\"display:[[Exit-Button]]\"></a><!-- COMMERCIAL --></body>";
    std::string expected = std::string("<body ") + c.scroll + "><a style=\"display:" + c.exit_button
        + "\"></a><img src=\"file:///t/th%20eme/x.gif\"></body>";
    EXPECT_EQ(modThemes::FinishPage(page, "<img src=\"[[THEME_PATH]]/x.gif\">", "/t/th eme", c.width, c.height), expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, FinishPage,
    testing::Values(
        ScreenCase { "Exactly1024x768", 1024, 768, modThemes::WindowKind::Borderless, "SCROLL=\"No\"", "" },
        ScreenCase { "Small800x600", 800, 600, modThemes::WindowKind::Borderless, "scroll=\"yes\"", "" },
        ScreenCase { "WideButLow1280x720", 1280, 720, modThemes::WindowKind::Borderless, "scroll=\"yes\"", "" },
        ScreenCase { "Large1280x1024", 1280, 1024, modThemes::WindowKind::Bordered, "SCROLL=\"No\"", "none" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(FinishPage, CommercialPlaceIsMatchedExactly)
{
    EXPECT_EQ(modThemes::FinishPage("<!-- commercial -->|<!-- COMMERCIAL -->", "B", "/t", 1280, 1024),
        "<!-- commercial -->|B");
}

TEST(SiteListTexts, DomainsFileAndUrlsValue)
{
    struct Case {
        std::vector<std::string> list;
        std::string domains, urls;
    };
    for (auto const& c : std::vector<Case> {
             { { "", "alpha.example.gr", "beta.example.gr" }, "OK\r\n\r\nalpha.example.gr\r\nbeta.example.gr",
                 "alpha.example.gr|beta.example.gr" },
             { { "" }, "OK\r\n\r\n", "" },
             { { "", "one.example.gr" }, "OK\r\n\r\none.example.gr", "one.example.gr" },
         }) {
        EXPECT_EQ(modThemes::fDomainsText(c.list), c.domains);
        EXPECT_EQ(modThemes::fSiteListValue(c.list), c.urls);
    }
}
