// The glyph descriptions the build made: every entry of every letter table has
// a glyph in its font, inside the font's texture.

#include "games/keyboard/Letters/GameDeclares.h"
#include "platform/engine/FontDescription.h"
#include "platform/sys/Files.h"

#include <gtest/gtest.h>

using namespace letters;
using platform::engine::code_points;
using platform::engine::read_font_description;

namespace {

TEST(Glyphs, EveryTableEntryHasAGlyphInItsFont)
{
    FillLetterTables();
    for (auto const& table : letter_tables) {
        std::string path = std::string(LETTERS_FONT_DIR) + std::string(font_description_file(table.font_set));
        auto font = read_font_description(path);
        ASSERT_FALSE(font.is_error()) << font.error().message;
        EXPECT_EQ(platform::sys::entry_info(std::string(LETTERS_FONT_DIR) + font.value().texture_file).kind,
            platform::sys::EntryKind::File)
            << path << " names a texture that is not there";
        for (auto entry : table.entries) {
            auto points = code_points(std::string(entry));
            ASSERT_EQ(points.size(), 1u) << entry;
            EXPECT_TRUE(font.value().glyph(uint32_t(points[0]))) << "no glyph for \"" << entry << "\" in " << path;
        }
    }
}

TEST(Glyphs, NumbersTextureKeepsItsUpperCaseName)
{
    auto font = read_font_description(std::string(LETTERS_FONT_DIR) + "numbers.xml");
    ASSERT_FALSE(font.is_error());
    EXPECT_EQ(font.value().texture_file, "numbers.PNG");
}

TEST(FontDescriptionParser, RejectsBrokenDescriptions)
{
    using platform::engine::parse_font_description;
    std::string ok = R"(<font><common scaleW="128" scaleH="64"/><pages><page id="0" file="a.png"/></pages>
        <chars><char id="65" x="0" y="0" width="64" height="64" xoffset="1" yoffset="2" xadvance="64"/></chars></font>)";
    auto parsed = parse_font_description(ok);
    ASSERT_FALSE(parsed.is_error()) << parsed.error().message;
    ASSERT_TRUE(parsed.value().glyph('A'));
    EXPECT_EQ(parsed.value().glyph('A')->yoffset, 2);
    EXPECT_FALSE(parsed.value().glyph('B'));

    for (std::string bad : {
             std::string("<font><chars>"),                                                             // cut off
             std::string("<font><chars/></font>"),                                                     // no texture
             std::string(R"(<font><page id="0" file="a.png"/><char id="x" x="0" y="0" width="1" height="1"/></font>)"),
             std::string(R"(<font><common scaleW="64" scaleH="64"/><page id="0" file="a.png"/>)"
                         R"(<char id="65" x="32" y="0" width="64" height="64"/></font>)"), // outside the texture
             std::string(R"(<glyphs><page id="0" file="a.png"/></glyphs>)"),
         })
        EXPECT_TRUE(parse_font_description(bad).is_error()) << bad;
}

}
