#include "common/frmSplashMsg.h"
#include "common/modUnzip.h"

#include <gtest/gtest.h>

struct PlaceCase {
    char const* label;
    platform::ui::Rect work_area;
    platform::ui::Point expected;
};

class SplashPlace : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(SplashPlace, CentredInTheFreeArea)
{
    EXPECT_EQ(fSplashPosition(GetParam().work_area, frmSplashMsg::kWidth, frmSplashMsg::kHeight), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(TaskBars, SplashPlace,
    ::testing::Values(
        PlaceCase { "WholeScreen", { 0, 0, 1024, 768 }, { 291, 347 } },
        PlaceCase { "TaskBarAtTop", { 0, 40, 1024, 728 }, { 291, 367 } },
        PlaceCase { "TaskBarAtLeft", { 60, 0, 964, 768 }, { 321, 347 } },
        PlaceCase { "TaskBarAtBottom", { 0, 0, 1280, 990 }, { 419, 458 } },
        PlaceCase { "SecondScreenOffset", { 1920, 0, 1366, 738 }, { 2382, 332 } }),
    [](auto const& info) { return std::string(info.param.label); });

TEST(SplashText, ExtractionProgressUsesWholePercent)
{
    EXPECT_EQ(modUnzip::fUnzipProgressText("Joomla!", 45, 100), "Εξαγωγή αρχείων Joomla! (45%)");
    EXPECT_EQ(modUnzip::fUnzipProgressText("MySQL", 29, 100), "Εξαγωγή αρχείων MySQL (29%)");
    EXPECT_EQ(modUnzip::fUnzipProgressText("PHP", 2, 3), "Εξαγωγή αρχείων PHP (66%)");
    EXPECT_EQ(modUnzip::fUnzipProgressText("Apache", 10, 10), "Εξαγωγή αρχείων Apache (100%)");
    EXPECT_EQ(modUnzip::fUnzipPercent(5, 0), 0);
}
