#include "tools/mkvideo/Scene.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace mkvideo;

constexpr char const* sample = R"(# a comment
video 100 80 10 2.5
backdrop #102030
picture car pics/car.svg 20 10   # trailing comment
picture big /abs/big.svg 40 20
draw car 0 1 0 0 10 20
draw big 0.5 2.5 5 5
pointer 0 50 50
pointer 1 70 30
click 1.5 double
hold 0.2 0.9 right
caption 0 60 100 20 #000000 #ffffff 12 Κάνε κλικ # στο κίτρινο!
mouse 80 62
text 0.5 1.5 10 -4 #ffffff 20 bold 5 # 4
)";

TEST(Scene, ReadsEveryCommand)
{
    auto parsed = parse_scene(sample, "/scenes");
    ASSERT_TRUE(parsed.scene) << parsed.error;
    Scene const& s = *parsed.scene;
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.height, 80);
    EXPECT_EQ(s.fps, 10);
    EXPECT_DOUBLE_EQ(s.seconds, 2.5);
    EXPECT_NEAR(s.backdrop.b, 0x30 / 255.0, 1e-9);
    ASSERT_EQ(s.pictures.size(), 2u);
    EXPECT_EQ(s.pictures[0].svg, "/scenes/pics/car.svg");
    EXPECT_EQ(s.pictures[1].svg, "/abs/big.svg");
    ASSERT_EQ(s.draws.size(), 2u);
    EXPECT_EQ(s.draws[1].picture, 1);
    ASSERT_EQ(s.clicks.size(), 1u);
    EXPECT_EQ(s.clicks[0].button, Button::Double);
    ASSERT_EQ(s.holds.size(), 1u);
    EXPECT_EQ(s.holds[0].button, Button::Right);
    ASSERT_TRUE(s.caption);
    // Only whole-line comments end a caption: its text may hold '#'.
    EXPECT_EQ(s.caption->words, "Κάνε κλικ # στο κίτρινο!");
    EXPECT_EQ(s.caption->pixels, 12);
    ASSERT_TRUE(s.mouse);
    EXPECT_EQ(s.mouse->first, 80);
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0].words, "5 # 4");
    EXPECT_EQ(s.texts[0].y, -4);
    EXPECT_TRUE(s.texts[0].bold);
    EXPECT_EQ(s.texts[0].pixels, 20);
    EXPECT_EQ(texts_at(s, 0.4).size(), 0u);
    EXPECT_EQ(texts_at(s, 0.5).size(), 1u);
    EXPECT_EQ(texts_at(s, 1.5).size(), 0u);
}

TEST(Scene, PlacesPicturesAndPointerAtAnyTime)
{
    auto parsed = parse_scene(sample, "");
    ASSERT_TRUE(parsed.scene);
    Scene const& s = *parsed.scene;

    auto at = pictures_at(s, 0.5);
    ASSERT_EQ(at.size(), 2u);  // file order is drawing order
    EXPECT_EQ(at[0].picture, 0);
    EXPECT_DOUBLE_EQ(at[0].x, 5);
    EXPECT_DOUBLE_EQ(at[0].y, 10);
    EXPECT_DOUBLE_EQ(at[1].x, 5);
    // Shown from t0 up to, not including, t1.
    ASSERT_EQ(pictures_at(s, 1.0).size(), 1u);
    EXPECT_EQ(pictures_at(s, 1.0)[0].picture, 1);
    EXPECT_TRUE(pictures_at(s, 2.5).empty());

    EXPECT_DOUBLE_EQ(pointer_at(s, -1)->x, 50);
    EXPECT_DOUBLE_EQ(pointer_at(s, 0.25)->x, 55);
    EXPECT_DOUBLE_EQ(pointer_at(s, 0.25)->y, 45);
    EXPECT_DOUBLE_EQ(pointer_at(s, 9)->y, 30);

    EXPECT_FALSE(click_at(s, 1.4, 0.3));
    EXPECT_TRUE(click_at(s, 1.5, 0.3));
    EXPECT_FALSE(click_at(s, 1.8, 0.3));

    EXPECT_FALSE(hold_at(s, 0.1));
    EXPECT_TRUE(hold_at(s, 0.2));
    EXPECT_TRUE(hold_at(s, 0.89));
    EXPECT_FALSE(hold_at(s, 0.9));
}

struct Bad {
    char const* name;
    char const* script;
    char const* error;
};

void PrintTo(Bad const& b, std::ostream* out) { *out << b.name; }

class BadScene : public testing::TestWithParam<Bad> { };

TEST_P(BadScene, NamesTheLineAndTheFault)
{
    auto parsed = parse_scene(GetParam().script, "");
    EXPECT_FALSE(parsed.scene);
    EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Scene, BadScene, testing::Values(
    Bad { "empty", "", "no video line" },
    Bad { "video_not_first", "picture a a.svg 1 1\nvideo 10 10 1 1\n", "line 1: the script begins with video" },
    Bad { "odd_size", "video 17 16 1 1\n", "line 1: video width and height must be even" },
    Bad { "zero_length", "video 10 10 1 0\n", "line 1: video needs width height fps seconds (16..4096, 1..120, up to 600 s)" },
    Bad { "unknown_picture", "video 16 16 1 1\ndraw car 0 1 0 0\n", "line 2: no picture named car" },
    Bad { "twice", "video 16 16 1 1\npicture a a.svg 1 1\npicture a b.svg 1 1\n", "line 3: picture a is defined twice" },
    Bad { "backwards_draw", "video 16 16 1 1\npicture a a.svg 1 1\ndraw a 1 1 0 0\n", "line 3: draw ends before it starts" },
    Bad { "pointer_back_in_time", "video 16 16 1 1\npointer 1 0 0\npointer 0.5 0 0\n", "line 3: pointer times must not go back" },
    Bad { "bad_button", "video 16 16 1 1\nclick 1 middle\n", "line 2: click button must be left, right or double" },
    Bad { "hold_backwards", "video 16 16 1 1\nhold 2 1 left\n", "line 2: hold ends before it starts" },
    Bad { "hold_double", "video 16 16 1 1\nhold 1 2 double\n", "line 2: hold button must be left or right" },
    Bad { "bad_colour", "video 16 16 1 1\nbackdrop red\n", "line 2: backdrop needs a colour #rrggbb" },
    Bad { "not_a_number", "video 16 16 1 1\npointer soon 0 0\n", "line 2: pointer needs t x y" },
    Bad { "text_without_weight", "video 16 16 1 1\ntext 0 1 0 0 #ffffff 12 5\n", "line 2: text needs t0 t1 x y #colour pixels plain|bold text" },
    Bad { "backwards_text", "video 16 16 1 1\ntext 1 1 0 0 #ffffff 12 plain 5\n", "line 2: text ends before it starts" },
    Bad { "unknown_command", "video 16 16 1 1\nfade 1\n", "line 2: unknown command fade" }),
    [](auto const& info) { return std::string(info.param.name); });

}
