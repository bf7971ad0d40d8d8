#include "games/pointer/Velloc/VellocArt.h"
#include "games/pointer/Velloc/VellocModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace velloc;

namespace {

constexpr int left_button = 1;

// Draws for a deal: element t comes from Int(4 * draw + 1).
double draw_for(int element) { return (element - 1) / 4.0 + 0.01; }

// The real art, and a model whose photos hold water, earth, fire, wind in slots 1 to 4.
struct Game {
    Art art = load_art();
    games::ScriptedRandom random { { draw_for(1), draw_for(2), draw_for(3), draw_for(4) } };
    VellocModel model { art.pictures(), random };
};

// Presses photo `slot` in its middle with the left button and lets go with
// its corner at (x, y) (before clamping).
void drag(VellocModel& model, int slot, int x, int y)
{
    auto const& p = model.photo(slot);
    int gx = p.X + 60, gy = p.Y + 60;
    ASSERT_EQ(model.mouse_down(left_button, gx, gy), (Press { Press::Drag, slot }));
    model.mouse_move(gx + (x - p.X), gy + (y - p.Y));
    model.mouse_up();
}

TEST(VellocDeal, TheElementsAreAPermutationOverTheSlots)
{
    auto art = load_art();
    // Repeats are skipped; each new element goes to the lowest photo without one.
    games::ScriptedRandom random({ draw_for(3), draw_for(3), draw_for(1), draw_for(3), draw_for(4), draw_for(1),
        draw_for(2) });
    VellocModel model(art.pictures(), random);
    EXPECT_EQ(model.photo(1).Element, Fire);
    EXPECT_EQ(model.photo(2).Element, Water);
    EXPECT_EQ(model.photo(3).Element, Wind);
    EXPECT_EQ(model.photo(4).Element, Earth);
    EXPECT_EQ(random.used(), 7u);
    // Every slot at home, nothing held or done.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(model.photo(k).X, home_positions[size_t(k)].x);
        EXPECT_EQ(model.photo(k).Y, 258);
        EXPECT_FALSE(model.photo(k).Held);
        EXPECT_FALSE(model.photo(k).Done);
    }
}

TEST(VellocDeal, ManyDealsFromTheClockEachCoverEveryElementOnce)
{
    auto art = load_art();
    std::set<std::vector<int32_t>> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        games::ClockRandom random(seed);
        VellocModel model(art.pictures(), random);
        std::vector<int32_t> elements;
        for (int k = 1; k <= 4; ++k)
            elements.push_back(model.photo(k).Element);
        EXPECT_EQ(std::set<int32_t>(elements.begin(), elements.end()), (std::set<int32_t> { 1, 2, 3, 4 }));
        seen.insert(elements);
    }
    EXPECT_EQ(seen.size(), 24u) << "not every order of the four elements comes up";
}

// ---- The places: accepted ranges at their edges -----------------------------

struct PlaceCase {
    std::string name;
    int element;
    int x, y;
    bool sorts;
};

class VellocPlace : public testing::TestWithParam<PlaceCase> { };

TEST_P(VellocPlace, SortsOnlyInsideItsOwnRanges)
{
    auto const& c = GetParam();
    Game g;
    int slot = c.element; // slot k holds element k in this deal
    drag(g.model, slot, c.x, c.y);
    auto const& p = g.model.photo(slot);
    if (c.sorts) {
        EXPECT_TRUE(p.Done);
        EXPECT_EQ((Point { p.X, p.Y }), element_places[size_t(c.element)].snap);
    } else {
        EXPECT_FALSE(p.Done);
        EXPECT_EQ((Point { p.X, p.Y }), home_positions[size_t(slot)]);
    }
    EXPECT_FALSE(p.Held);
    EXPECT_FALSE(g.model.Dragging());
}

INSTANTIATE_TEST_SUITE_P(Edges, VellocPlace,
    testing::Values(
        PlaceCase { "WaterLowCorner", Water, 45, 49, true }, PlaceCase { "WaterHighCorner", Water, 85, 70, true },
        PlaceCase { "WaterLeftOf", Water, 44, 60, false }, PlaceCase { "WaterRightOf", Water, 86, 60, false },
        PlaceCase { "WaterAbove", Water, 60, 48, false }, PlaceCase { "WaterBelow", Water, 60, 71, false },
        PlaceCase { "EarthLowCorner", Earth, 217, 92, true }, PlaceCase { "EarthHighCorner", Earth, 256, 109, true },
        PlaceCase { "EarthLeftOf", Earth, 216, 100, false }, PlaceCase { "EarthRightOf", Earth, 257, 100, false },
        PlaceCase { "EarthAbove", Earth, 240, 91, false }, PlaceCase { "EarthBelow", Earth, 240, 110, false },
        PlaceCase { "FireLowCorner", Fire, 372, 40, true }, PlaceCase { "FireHighCorner", Fire, 415, 49, true },
        PlaceCase { "FireLeftOf", Fire, 371, 45, false }, PlaceCase { "FireRightOf", Fire, 416, 45, false },
        PlaceCase { "FireAbove", Fire, 395, 39, false }, PlaceCase { "FireBelow", Fire, 395, 50, false },
        PlaceCase { "WindLowCorner", Wind, 536, 56, true }, PlaceCase { "WindHighCorner", Wind, 570, 87, true },
        PlaceCase { "WindLeftOf", Wind, 535, 70, false }, PlaceCase { "WindRightOf", Wind, 571, 70, false },
        PlaceCase { "WindAbove", Wind, 555, 55, false }, PlaceCase { "WindBelow", Wind, 555, 88, false }),
    [](auto const& info) { return info.param.name; });

TEST(VellocPlace, AFirePhotoOnTheWaterPlaceGoesHome)
{
    Game g;
    drag(g.model, 3, 85, 70); // slot 3 is fire
    EXPECT_FALSE(g.model.photo(3).Done);
    EXPECT_EQ((Point { g.model.photo(3).X, g.model.photo(3).Y }), home_positions[3]);
}

// ---- Presses ---------------------------------------------------------------

TEST(VellocPress, ARightPressAsksForTheSlotsMenuAndSetsTheElement)
{
    auto art = load_art();
    games::ScriptedRandom random({ draw_for(2), draw_for(4), draw_for(3), draw_for(1) });
    VellocModel model(art.pictures(), random);
    ASSERT_EQ(model.photo(3).Element, Fire);
    // The menu is slot 3's ("Φωτογραφία 3"); the properties are of its element.
    EXPECT_EQ(model.mouse_down(right_button, 389 + 60, 258 + 60), (Press { Press::ContextMenu, 3 }));
    EXPECT_EQ(menu_caption(3), "Φωτογραφία 3");
    EXPECT_EQ(model.myPhoto(), Fire);
    EXPECT_FALSE(model.Dragging());
    EXPECT_FALSE(model.photo(3).Held);
}

TEST(VellocPress, TheWhiteCornersOfThePhotoTakeNoPress)
{
    Game g;
    ASSERT_EQ(g.art.picBase2.pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(g.model.mouse_down(right_button, 116 + 1, 258 + 1), Press {});
    EXPECT_EQ(g.model.mouse_down(right_button, 116 + 118, 258 + 118), Press {});
    EXPECT_EQ(g.model.mouse_down(left_button, 116 + 1, 258 + 118), Press {});
    EXPECT_FALSE(g.model.Dragging());
    EXPECT_EQ(g.model.mouse_down(right_button, 116 + 60, 258 + 60), (Press { Press::ContextMenu, 1 }));
}

TEST(VellocPress, ASortedPhotoStillTakesThePressOnItsSnapPointAndIgnoresIt)
{
    Game g;
    drag(g.model, 1, 65, 58); // water sorted, lying undrawn at its snap point
    ASSERT_TRUE(g.model.photo(1).Done);
    // Photo 2 placed by hand under it: the press is still ignored.
    g.model.set_photo(2, { 65, 58, false, Earth, false });
    EXPECT_EQ(g.model.mouse_down(left_button, 125, 118), Press {});
    EXPECT_EQ(g.model.mouse_down(right_button, 125, 118), Press {});
    EXPECT_FALSE(g.model.Dragging());
}

// ---- Dragging ---------------------------------------------------------------

TEST(VellocDrag, ThePhotoStopsAtTheFieldsEdges)
{
    Game g;
    ASSERT_EQ(g.model.mouse_down(left_button, 116 + 60, 258 + 60).kind, Press::Drag);
    g.model.mouse_move(-500, -500);
    EXPECT_EQ(g.model.photo(1).X, 0);
    EXPECT_EQ(g.model.photo(1).Y, 0);
    g.model.mouse_move(5000, 5000);
    EXPECT_EQ(g.model.photo(1).X, 635);
    EXPECT_EQ(g.model.photo(1).Y, 288);
    g.model.mouse_move(60 + 634, 60 + 287);
    EXPECT_EQ(g.model.photo(1).X, 634);
    EXPECT_EQ(g.model.photo(1).Y, 287);
    g.model.mouse_up();
    EXPECT_EQ(g.model.photo(1).X, 116);
}

TEST(VellocDrag, TheGameEndsInTheReleaseThatSortsTheFourth)
{
    Game g;
    drag(g.model, 1, 65, 58);
    drag(g.model, 2, 241, 101);
    drag(g.model, 3, 395, 45);
    EXPECT_FALSE(g.model.all_done());
    drag(g.model, 4, 555, 70);
    EXPECT_TRUE(g.model.all_done());
}

// ---- Drawing ----------------------------------------------------------------

TEST(VellocDraw, PhotosAtHomeAndASortedPhotosMarkOnTheBoard)
{
    Game g;
    drag(g.model, 3, 395, 45); // fire sorted
    platform::Raster field(field_width, field_height, 0), parts(field_width, field_height, 0);
    g.model.DrawPhotos(field, g.art.picSource, { 0, 0, field_width, field_height });
    // A photo at home: its picture inside the outline, the board in its corners.
    EXPECT_EQ(field.pixel(116 + 60, 258 + 60), g.art.picBase.pixel(60, 60));
    EXPECT_EQ(field.pixel(116, 258), g.art.picSource.pixel(116, 258));
    // Slot 3 is empty at home; the fire mark is on the board (AND with its white).
    EXPECT_EQ(field.pixel(389 + 60, 258 + 60), g.art.picSource.pixel(389 + 60, 258 + 60));
    auto const& mark = g.art.marks[Fire];
    EXPECT_EQ(field.pixel(425 + 30, 175 + 12), mark.pixel(30, 12) & g.art.picSource.pixel(425 + 30, 175 + 12));
    // Nothing at the snap point: the sorted photo is not drawn.
    EXPECT_EQ(field.pixel(395 + 60, 45 + 60), g.art.picSource.pixel(395 + 60, 45 + 60));
    // Composing in parts gives the same field.
    for (int y = 0; y < field_height; y += 51)
        for (int x = 0; x < field_width; x += 151)
            g.model.DrawPhotos(parts, g.art.picSource, { x, y, 151, 51 });
    EXPECT_TRUE(field == parts);
}

// ---- Replay -----------------------------------------------------------------

TEST(VellocGame, RecordedInputReplaysToTheSameState)
{
    enum Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        int button, x, y;
    };
    std::vector<Event> const recording {
        { Down, right_button, 313, 318 }, { Up, right_button, 313, 318 },         // slot 2's menu
        { Down, left_button, 313, 318 }, { Move, 0, 200, 100 }, { Move, 0, 301, 161 }, { Up, left_button, 0, 0 },
        { Down, left_button, 176, 318 }, { Move, 0, 2000, -40 }, { Up, left_button, 0, 0 }, // home again
        { Down, left_button, 449, 318 }, { Move, 0, 455, 105 }, { Up, left_button, 0, 0 },
    };
    auto art = load_art();
    auto play = [&] {
        games::ScriptedRandom random({ draw_for(4), draw_for(2), draw_for(3), draw_for(1) });
        VellocModel model(art.pictures(), random);
        for (auto const& e : recording) {
            if (e.kind == Down)
                model.mouse_down(e.button, e.x, e.y);
            else if (e.kind == Move)
                model.mouse_move(e.x, e.y);
            else
                model.mouse_up();
        }
        return model;
    };
    VellocModel const first = play(), second = play();
    EXPECT_TRUE(first == second);
    // Slot 2 (earth) sorted at (241, 101); slot 1 (wind) home; slot 3 (fire) sorted at (395, 45).
    EXPECT_TRUE(first.photo(2).Done);
    EXPECT_EQ(first.photo(1), (PhotoSlot { 116, 258, false, Wind, false }));
    EXPECT_EQ(first.photo(3), (PhotoSlot { 395, 45, false, Fire, true }));
    EXPECT_FALSE(first.all_done());
}

}
