#include "games/pointer/Ganzet/GanzetArt.h"
#include "games/pointer/Ganzet/GanzetModel.h"
#include "games/pointer/Ganzet/TargetText.h"
#include "platform/ui/Input.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace ganzet;

namespace {

constexpr int left_button = 1;
constexpr int ctrl = platform::ui::ShiftMask::Ctrl;
// picMain's top-left corner on the screen in these tests.
constexpr Point origin { 100, 50 };

// The draws of one deal: the icons' numbers (each the lower or the upper of
// its pair) and the icons whose numbers make the target, in the order drawn.
std::vector<double> deal(std::array<int, 4> numbers, std::vector<int> target_icons)
{
    std::vector<double> draws;
    for (int i = 0; i < 4; ++i)
        draws.push_back(numbers[size_t(i)] == 2 * i + 1 ? 0.1 : 0.6);
    draws.push_back((double(target_icons.size()) - 2) / 3 + 0.05);
    for (int icon : target_icons)
        draws.push_back((icon - 1) / 4.0 + 0.05);
    return draws;
}

std::vector<double> operator+(std::vector<double> a, std::vector<double> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Game {
    Art art = load_art();
    games::ScriptedRandom random;
    GanzetModel model;
    explicit Game(std::vector<double> draws)
        : random(std::move(draws))
        , model(art.pictures(), random)
    {
    }
    // A press in the middle of icon i (where it is now), with that button.
    Pressed press_icon(int i, int button = left_button)
    {
        auto const& icon = model.icon(i);
        int x = icon.X + 58, y = icon.Y + 58;
        return model.mouse_down(button, x, y, { origin.x + x, origin.y + y });
    }
    // Select icon i alone and open its menu (it is then inspected).
    void inspect(int i)
    {
        press_icon(i);
        ASSERT_EQ(press_icon(i, right_button), (Pressed { i, true }));
    }
    void ctrl_click(int i)
    {
        model.key_down(ctrl);
        press_icon(i);
        model.key_up();
        model.key_down(0); // the next key press (none held): Ctrl is up already
    }
    // Drags the selection, grabbed at icon i, by (dx, dy) screen pixels and drops it.
    Drop drag_by(int i, int dx, int dy)
    {
        auto const& icon = model.icon(i);
        int x = icon.X + 58, y = icon.Y + 58;
        model.mouse_down(left_button, x, y, { origin.x + x, origin.y + y });
        model.mouse_move({ origin.x + x + dx / 2, origin.y + y + dy / 2 });
        model.mouse_move({ origin.x + x + dx, origin.y + y + dy });
        return model.mouse_up();
    }
};

// ---- Dealing ------------------------------------------------------------------

TEST(GanzetDeal, NumbersFromTheirPairsAndTheTargetFromDifferentIcons)
{
    // Numbers 2, 3, 6, 7; two icons; icon 4, then icon 4 again (drawn anew), then icon 1.
    Game g({ 0.6, 0.1, 0.6, 0.1, 0.05, 0.8, 0.8, 0.1 });
    EXPECT_EQ(g.model.icon(1).Number, 2);
    EXPECT_EQ(g.model.icon(2).Number, 3);
    EXPECT_EQ(g.model.icon(3).Number, 6);
    EXPECT_EQ(g.model.icon(4).Number, 7);
    EXPECT_EQ(g.model.TargetSum(), 9);
    EXPECT_EQ(g.random.used(), 8u);
}

struct DealCase {
    std::string name;
    std::array<int, 4> numbers;
    std::vector<int> icons;
    int target;
};

class GanzetDealTable : public testing::TestWithParam<DealCase> { };

TEST_P(GanzetDealTable, TargetIsTheSumOfTheDrawnIcons)
{
    auto const& c = GetParam();
    Game g(deal(c.numbers, c.icons));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(g.model.icon(i).Number, c.numbers[size_t(i - 1)]);
    EXPECT_EQ(g.model.TargetSum(), c.target);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(g.model.icon(i).Look, 0);
        EXPECT_FALSE(g.model.icon(i).Selected);
    }
}

INSTANTIATE_TEST_SUITE_P(Deals, GanzetDealTable,
    testing::Values(DealCase { "SmallestTwo", { 1, 3, 5, 7 }, { 1, 2 }, 4 },
        DealCase { "LargestFour", { 2, 4, 6, 8 }, { 4, 3, 2, 1 }, 20 },
        DealCase { "ThreeOfThem", { 1, 4, 5, 8 }, { 2, 4, 3 }, 17 },
        DealCase { "TwoOuterOnes", { 2, 3, 6, 7 }, { 4, 1 }, 9 }),
    [](auto const& info) { return info.param.name; });

TEST(GanzetDeal, ADrawJustBelowOneStaysInsideItsPair)
{
    // As a single 0.99999999 is 1.0: Int(2 * 1 + 1) would be 3.
    Game g({ 0.99999999, 0.99999999, 0.99999999, 0.99999999, 0.99999999, 0.0, 0.3, 0.6, 0.99999999 });
    EXPECT_EQ(g.model.icon(1).Number, 2);
    EXPECT_EQ(g.model.icon(4).Number, 8);
    EXPECT_EQ(g.model.TargetSum(), 20); // four icons
}

TEST(GanzetDeal, FromTheClockTheTargetIsAlwaysTheSumOfTwoToFourIcons)
{
    auto art = load_art();
    std::set<int> targets;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        games::ClockRandom random(seed);
        GanzetModel model(art.pictures(), random);
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(model.icon(i).Number == 2 * i - 1 || model.icon(i).Number == 2 * i);
        bool found = false;
        for (int subset = 0; subset < 16; ++subset) {
            int sum = 0, count = 0;
            for (int i = 0; i < 4; ++i)
                if (subset & (1 << i)) {
                    sum += model.icon(i + 1).Number;
                    ++count;
                }
            found = found || (count >= 2 && sum == model.TargetSum());
        }
        ASSERT_TRUE(found) << "seed " << seed;
        targets.insert(model.TargetSum());
    }
    EXPECT_EQ(*targets.begin(), 4);
    EXPECT_EQ(*targets.rbegin(), 20);
}

// ---- Ctrl and selection -----------------------------------------------------------

TEST(GanzetKeys, OnlyCtrlAloneHoldsCtrlAndAnyReleaseLetsItGo)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 2 }));
    g.model.key_down(ctrl | platform::ui::ShiftMask::Shift);
    EXPECT_FALSE(g.model.CtrlDown());
    g.model.key_up();
    EXPECT_FALSE(g.model.CtrlReleased());
    g.model.key_down(ctrl);
    EXPECT_TRUE(g.model.CtrlDown());
    g.model.key_up();
    EXPECT_FALSE(g.model.CtrlDown());
    EXPECT_TRUE(g.model.CtrlReleased());
}

TEST(GanzetSelect, CtrlClickTogglesAndAPlainClickSelectsOneAlone)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 2 }));
    g.model.key_down(ctrl);
    g.press_icon(1);
    g.press_icon(3);
    EXPECT_EQ(g.model.SelCount(), 2);
    EXPECT_TRUE(g.model.icon(1).Selected);
    EXPECT_EQ(g.model.icon(3).Look, 1);
    g.press_icon(1); // again: off
    EXPECT_EQ(g.model.SelCount(), 1);
    EXPECT_FALSE(g.model.icon(1).Selected);
    EXPECT_EQ(g.model.icon(1).Look, 0);
    g.press_icon(2);
    EXPECT_EQ(g.model.SelCount(), 2);
    // Ctrl up; a press on an unselected icon selects that one alone (no drag
    // starts from an icon in its normal look).
    g.model.key_up();
    g.press_icon(4);
    EXPECT_EQ(g.model.SelCount(), 1);
    EXPECT_TRUE(g.model.icon(4).Selected);
    EXPECT_FALSE(g.model.icon(2).Selected);
    EXPECT_FALSE(g.model.Dragging());
}

TEST(GanzetSelect, APlainClickOnASelectedIconBeforeCtrlWasReleasedSelectsItAlone)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 2 }));
    g.press_icon(2);
    g.press_icon(2);
    EXPECT_FALSE(g.model.Dragging());
    EXPECT_EQ(g.model.SelCount(), 1);
    EXPECT_TRUE(g.model.icon(2).Selected);
}

TEST(GanzetMenu, OpensOnlyForTheOneSelectedIcon)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 2 }));
    // Nothing selected yet: a right press selects, no menu.
    EXPECT_EQ(g.press_icon(3, right_button), (Pressed { 3, false }));
    EXPECT_FALSE(g.model.icon(3).Inspected);
    // Now it is the one selected icon: the menu, and it counts as inspected.
    EXPECT_EQ(g.press_icon(3, right_button), (Pressed { 3, true }));
    EXPECT_EQ(g.model.myIndex(), 3);
    EXPECT_TRUE(g.model.icon(3).Inspected);
    // Two selected: no menu.
    g.ctrl_click(1);
    ASSERT_EQ(g.model.SelCount(), 2);
    g.model.key_up();
    EXPECT_EQ(g.model.press(right_button, g.model.icon(1).X + 58, g.model.icon(1).Y + 58), (Pressed { 1, false }));
    EXPECT_FALSE(g.model.icon(1).Inspected);
}

TEST(GanzetMenu, TheWhiteCornersOfAnIconAreNotTheIcon)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 2 }));
    ASSERT_EQ(g.art.picBase2[0].pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(g.model.mouse_down(left_button, 449 + 1, 84 + 1, { 0, 0 }), Pressed {});
    EXPECT_EQ(g.model.SelCount(), 0);
}

// ---- Group drag and the drop ----------------------------------------------------

TEST(GanzetDrag, OnlyInspectedIconsMoveAndAnUninspectedOneMakesARightSumFail)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 3 }) + deal({ 2, 4, 6, 8 }, { 1, 2 })); // target 1 + 5 = 6
    g.inspect(1);
    g.ctrl_click(3); // selected, never inspected
    ASSERT_EQ(g.model.SelCount(), 2);
    ASSERT_TRUE(g.model.CtrlReleased());
    auto const& icon = g.model.icon(1);
    int x = icon.X + 58, y = icon.Y + 58;
    g.model.mouse_down(left_button, x, y, { origin.x + x, origin.y + y });
    ASSERT_TRUE(g.model.Dragging());
    EXPECT_EQ(g.model.SelSum(), 6);
    EXPECT_TRUE(g.model.mouse_move({ origin.x + x - 400, origin.y + y - 50 }));
    EXPECT_EQ(g.model.icon(1).X, 449 - 400);
    EXPECT_EQ(g.model.icon(1).Y, 84 - 50);
    EXPECT_EQ(g.model.icon(3).X, 449) << "an icon whose menu was never opened moved";
    EXPECT_EQ(g.model.icon(3).Y, 211);
    EXPECT_EQ(g.model.mouse_up(), Drop::Wrong);
    EXPECT_EQ(g.model.icon(1).X, 449);
    EXPECT_EQ(g.model.icon(1).Look, 0);
    EXPECT_EQ(g.model.SelCount(), 0);
    EXPECT_FALSE(g.model.Dragging());
    EXPECT_EQ(g.model.mTries(), 0);
    EXPECT_EQ(g.model.TargetSum(), 6) << "a wrong drop deals again";
}

TEST(GanzetDrag, ADragOnlyBeginsAfterCtrlWasPressedAndReleased)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 2 }));
    g.inspect(1);
    g.press_icon(1); // selected, but Ctrl never released: selects it alone again
    EXPECT_FALSE(g.model.Dragging());
    g.model.key_down(ctrl);
    g.model.key_up();
    g.press_icon(1);
    EXPECT_TRUE(g.model.Dragging());
    g.model.mouse_up();
    // Used up by that drag.
    g.press_icon(1);
    g.press_icon(1);
    EXPECT_FALSE(g.model.Dragging());
}

struct DropCase {
    std::string name;
    int dx, dy; // moves icon 1 from (449, 84)
    Drop drop;
};

class GanzetDropEdge : public testing::TestWithParam<DropCase> { };

TEST_P(GanzetDropEdge, TheDropAreaIncludesBothEnds)
{
    auto const& c = GetParam();
    // Target 1 + 3 = 4: icons 1 and 2, both inspected and selected.
    Game g(deal({ 1, 3, 5, 7 }, { 1, 2 }) + deal({ 2, 4, 6, 8 }, { 1, 2 }));
    g.inspect(2);
    g.inspect(1);
    g.ctrl_click(2);
    ASSERT_EQ(g.model.SelCount(), 2);
    EXPECT_EQ(g.drag_by(1, c.dx, c.dy), c.drop);
}

// Icon 2 sits at (575, 85), one row lower than icon 1: it decides the Y edge.
INSTANTIATE_TEST_SUITE_P(Edges, GanzetDropEdge,
    testing::Values(DropCase { "RightEdge264", 264 - 575, -84, Drop::Correct },
        DropCase { "Past265", 265 - 575, -84, Drop::Wrong },
        DropCase { "LeftEdge0", -449, -84, Drop::Correct },
        DropCase { "PastLeft", -450, -84, Drop::Wrong },
        DropCase { "TopPast", -449, -85, Drop::Wrong },
        DropCase { "BottomEdge291", -449, 291 - 85, Drop::Correct },
        DropCase { "PastBottom292", -449, 292 - 85, Drop::Wrong }),
    [](auto const& info) { return info.param.name; });

TEST(GanzetDrop, AWrongSumInsideSendsTheIconsHome)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 3 })); // target 6
    g.inspect(2);
    g.inspect(1);
    g.ctrl_click(2); // 1 + 3 = 4
    EXPECT_EQ(g.drag_by(1, -400, -50), Drop::Wrong);
    EXPECT_EQ(g.model.icon(2).X, 575);
    EXPECT_EQ(g.model.mTries(), 0);
}

TEST(GanzetDrop, FiveCorrectTurnsWinWithTitlesOneToFive)
{
    std::vector<double> draws;
    for (int turn = 0; turn <= 5; ++turn)
        draws = draws + deal({ 1, 3, 5, 7 }, { 1, 2 });
    Game g(draws);
    g.inspect(2);
    std::vector<std::string> titles;
    for (int turn = 1; turn <= 5; ++turn) {
        // Inspection marks stay across turns: icon 1 needs its menu only once.
        if (turn == 1)
            g.inspect(1);
        else
            g.press_icon(1);
        g.ctrl_click(2);
        ASSERT_EQ(g.drag_by(1, -400, -50), Drop::Correct) << "turn " << turn;
        titles.push_back(correct_title(g.model.mTries()));
        if (turn < 5) {
            EXPECT_FALSE(g.model.won());
            g.model.next_turn();
            EXPECT_EQ(g.model.icon(1).X, 449);
            EXPECT_EQ(g.model.SelCount(), 0);
        }
    }
    EXPECT_TRUE(g.model.won());
    EXPECT_EQ(titles, (std::vector<std::string> { "1/5", "2/5", "3/5", "4/5", "5/5" }));
}

// ---- Drawing ------------------------------------------------------------------------

TEST(GanzetDraw, EachIconInItsLookAndTheTargetsPlace)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 2 }));
    g.press_icon(4);
    platform::Raster field(field_width, field_height), parts(field_width, field_height);
    g.model.DrawIcons(field, g.art.picSource, { 0, 0, field_width, field_height });
    EXPECT_EQ(field.pixel(449 + 58, 84 + 58), g.art.picBase[0].pixel(58, 58));
    EXPECT_EQ(field.pixel(575 + 58, 211 + 58), g.art.picBase[1].pixel(58, 58));
    EXPECT_EQ(field.pixel(449, 84), g.art.picSource.pixel(449, 84));
    for (int y = 0; y < field_height; y += 50)
        for (int x = 0; x < field_width; x += 100)
            g.model.DrawIcons(parts, g.art.picSource, { x, y, 100, 50 });
    EXPECT_TRUE(field == parts);
    // (381 - width) / 4 across, (408 - height) / 2 down.
    EXPECT_EQ(target_position(200, 240), (Point { 45, 84 }));
}

// ---- Replay -----------------------------------------------------------------------

TEST(GanzetGame, RecordedInputReplaysToTheSameState)
{
    enum Kind { KeyDown, KeyUp, Down, Move, Up };
    struct Event {
        Kind kind;
        int a = 0, x = 0, y = 0;
    };
    std::vector<Event> const recording {
        { Down, left_button, 507, 142 }, { Down, right_button, 507, 142 }, // icon 1 inspected
        { Down, left_button, 633, 143 }, { Down, right_button, 633, 143 }, // icon 2 inspected
        { KeyDown, ctrl }, { Down, left_button, 507, 142 }, { KeyUp },     // icon 2 + icon 1
        { Down, left_button, 507, 142 }, { Move, 0, 300, 100 }, { Move, 0, 150, 80 }, { Up },
        { Down, left_button, 507, 269 }, { Move, 0, 50, 50 }, { Up },        // no drag: just selects icon 3
    };
    auto play = [&](games::ScriptedRandom& random) {
        auto art = load_art();
        GanzetModel model(art.pictures(), random);
        for (auto const& e : recording) {
            switch (e.kind) {
            case KeyDown: model.key_down(e.a); break;
            case KeyUp: model.key_up(); break;
            case Down: model.mouse_down(e.a, e.x, e.y, { origin.x + e.x, origin.y + e.y }); break;
            case Move: model.mouse_move({ origin.x + e.x, origin.y + e.y }); break;
            case Up:
                if (model.mouse_up() == Drop::Correct)
                    model.next_turn();
                break;
            }
        }
        return model;
    };
    auto draws = deal({ 2, 3, 5, 8 }, { 2, 1 }) + deal({ 1, 4, 6, 7 }, { 3, 4, 1 });
    games::ScriptedRandom r1(draws), r2(draws);
    GanzetModel const first = play(r1), second = play(r2);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.mTries(), 1);
    EXPECT_EQ(first.TargetSum(), 14);
    EXPECT_TRUE(first.icon(3).Selected);
    EXPECT_EQ(first.SelCount(), 1);
    EXPECT_TRUE(first.icon(1).Inspected && first.icon(2).Inspected);
}

}

namespace {

// Icons dragged over the target number cover it; icons at rest lie under it.
TEST(GanzetTarget, DraggedIconsAreDrawnOverTheNumber)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 3 }));
    auto text = TargetText::make(g.model.TargetSum(), g.art.digits);
    g.inspect(1);
    g.ctrl_click(3); // a drag begins once Ctrl was pressed and let go
    auto const& icon = g.model.icon(1);
    int x = icon.X + 58, y = icon.Y + 58;
    g.model.mouse_down(left_button, x, y, { origin.x + x, origin.y + y });
    ASSERT_TRUE(g.model.Dragging());
    // Onto the middle of the number.
    int const to_x = text.area.x + text.area.width / 2, to_y = text.area.y + text.area.height / 2;
    ASSERT_TRUE(g.model.mouse_move({ origin.x + to_x, origin.y + to_y }));
    platform::Raster field(field_width, field_height);
    GanzetModel::Area whole { 0, 0, field_width, field_height };
    compose_field(field, g.model, g.art.picSource, text, whole);
    auto const& look = g.art.picBase[size_t(g.model.icon(1).Look)];
    int differing = 0;
    for (int dy = 20; dy < 100; dy += 4)
        for (int dx = 20; dx < 100; dx += 4)
            differing += field.pixel(g.model.icon(1).X + dx, g.model.icon(1).Y + dy) != look.pixel(dx, dy);
    EXPECT_EQ(differing, 0) << "the number shows through the dragged icon";

    // Let go: home again, and the number is printed where it always is.
    g.model.mouse_up();
    compose_field(field, g.model, g.art.picSource, text, whole);
    int white = 0;
    for (int yy = text.area.y; yy < text.area.y + text.area.height; ++yy)
        for (int xx = text.area.x; xx < text.area.x + text.area.width; ++xx)
            white += field.pixel(xx, yy) == 0xFFFFFF;
    EXPECT_GT(white, 1000);
}

// Each move of a group drag, composed from the field kept under the moving
// icons, shows compose_field's pixels of the whole field: two icons over the
// number, a resting icon and the field's edges.
TEST(GanzetTarget, ADragFromTheFieldUnderItShowsTheWholeComposition)
{
    Game g(deal({ 1, 3, 5, 7 }, { 1, 3 }));
    auto text = TargetText::make(g.model.TargetSum(), g.art.digits);
    g.inspect(2);
    g.inspect(1);
    g.ctrl_click(2); // icons 1 and 2 selected, both inspected
    auto const& icon = g.model.icon(1);
    int x = icon.X + 58, y = icon.Y + 58;
    g.model.mouse_down(left_button, x, y, { origin.x + x, origin.y + y });
    ASSERT_TRUE(g.model.Dragging());
    GanzetModel::Area const whole { 0, 0, field_width, field_height };
    platform::Raster under(field_width, field_height), frame(field_width, field_height), expected(field_width, field_height);
    compose_under_drag(under, g.model, g.art.picSource, text);
    compose_drag(frame, g.model, under, whole);
    struct Step {
        int dx, dy;
    } const path[] = { { -200, 0 }, { -300, 20 }, { -350, -5 }, { -500, -120 }, { 30, 250 }, { 200, 40 }, { -10, 5 } };
    for (auto step : path) {
        std::vector<GanzetModel::Area> changed;
        for (int i = 1; i <= icon_count; ++i)
            if (g.model.moves_with_drag(i))
                changed.push_back(g.model.area_of(i));
        ASSERT_EQ(changed.size(), 2u);
        ASSERT_TRUE(g.model.mouse_move({ origin.x + x + step.dx, origin.y + y + step.dy }));
        for (int i = 1; i <= icon_count; ++i)
            if (g.model.moves_with_drag(i))
                changed.push_back(g.model.area_of(i));
        for (auto const& area : changed)
            compose_drag(frame, g.model, under, area);
        compose_field(expected, g.model, g.art.picSource, text, whole);
        EXPECT_TRUE(frame == expected) << "moved by " << step.dx << ", " << step.dy;
    }
}

TEST(GanzetTarget, PrintedWhiteFromTheDigitsAtItsPlace)
{
    auto art = load_art();
    auto text = TargetText::make(12, art.digits);
    // Two digits: (381 - 272) / 4 across, (408 - 249) / 2 down.
    EXPECT_EQ(text.area.x, 27);
    EXPECT_EQ(text.area.y, 79);
    EXPECT_EQ(text.area.width, 272);
    platform::Raster field(field_width, field_height, 0x003366);
    text.print(field, { 0, 0, field_width, field_height });
    // Where the digits' strokes are full the field is white, beside them untouched.
    int white = 0;
    for (int y = text.area.y; y < text.area.y + text.area.height; ++y)
        for (int x = text.area.x; x < text.area.x + text.area.width; ++x)
            white += field.pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 3000);
    EXPECT_EQ(field.pixel(text.area.x - 1, 200), 0x003366u);
    EXPECT_EQ(field.pixel(text.area.x + 5, text.area.y + 2), 0x003366u); // above the digits' tops
    // Printing a part gives the same pixels there.
    platform::Raster parts(field_width, field_height, 0x003366);
    for (int x = 0; x < field_width; x += 37)
        text.print(parts, { x, 0, 37, field_height });
    EXPECT_TRUE(field == parts);
}

}
