#include "platform/sys/CodePage.h"

#include <gtest/gtest.h>

using namespace platform::sys;

TEST(CodePage, GreekRoundTrip)
{
    std::string const text = "Καλημέρα! Ώρα ΐ ΰ ς € ’ «»";
    std::string bytes = utf8_to_cp1253(text);
    EXPECT_EQ(bytes.substr(0, 8), "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1");
    EXPECT_EQ(bytes.size(), 26u);
    EXPECT_EQ(cp1253_to_utf8(bytes), text);
    EXPECT_TRUE(fits_cp1253(text));
}

TEST(CodePage, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp1253(cp1253_to_utf8(all)), all);
    // Bytes the code page leaves undefined come back as private-use characters.
    EXPECT_EQ(cp1253_to_utf8("\xAA"), "\xEF\x9E\xAA"); // U+F7AA
}

TEST(CodePage, UnmappableAndMalformedTextBecomesQuestionMarks)
{
    EXPECT_EQ(utf8_to_cp1253("a→b"), "a?b");
    EXPECT_EQ(utf8_to_cp1253("x😀y"), "x?y");
    EXPECT_EQ(utf8_to_cp1253("\xC3"), "?");           // cut short
    EXPECT_EQ(utf8_to_cp1253("\xC0\xAF"), "??");      // overlong "/"
    EXPECT_EQ(utf8_to_cp1253("\xED\xA0\x80"), "???"); // a surrogate
    EXPECT_FALSE(fits_cp1253("ж"));
}

struct ReplaceCase {
    char const* name;
    std::string text, find, replacement, expected;
};

class ReplaceIgnoringCase : public testing::TestWithParam<ReplaceCase> { };

TEST_P(ReplaceIgnoringCase, Replaces)
{
    auto const& c = GetParam();
    EXPECT_EQ(replace_ignoring_case(c.text, c.find, c.replacement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceIgnoringCase,
    testing::Values(
        ReplaceCase { "any_case", "a %serverpath% b %ServerPath%", "%SERVERPATH%", "/opt/web", "a /opt/web b /opt/web" },
        ReplaceCase { "non_ascii_bytes_untouched", "\xC1\xE8\xDE\xED\xE1 %dom% \xFF\x81", "%DOM%", "x", "\xC1\xE8\xDE\xED\xE1 x \xFF\x81" },
        ReplaceCase { "greek_letters_do_not_fold", "\xE1\xC1", "\xC1", "-", "\xE1-" },
        ReplaceCase { "no_rescan_of_replacement", "%A%", "%a%", "%A%%A%", "%A%%A%" },
        ReplaceCase { "empty_find_changes_nothing", "abc", "", "x", "abc" },
        ReplaceCase { "adjacent", "%x%%X%", "%x%", "1", "11" }),
    [](auto const& info) { return std::string(info.param.name); });
