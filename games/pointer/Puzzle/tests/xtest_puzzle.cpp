// The real Puzzle program on a private display with a window manager: its
// window, the hand-back to the launcher, and pieces dragged into the frame
// with the real mouse until the game ends.

#include "games/pointer/Puzzle/PuzzleArt.h"
#include "games/pointer/Puzzle/PuzzleModel.h"
#include "tests/support/GameSession.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::eventually;
using testsupport::GameSession;

std::string const caption = "Μεταφορά και απόθεση (Drag & Drop)";

struct HandBackCase {
    char const* name;
    int width, height;
    bool maximised;
};

class PuzzleHandBack : public testing::TestWithParam<HandBackCase> { };

TEST_P(PuzzleHandBack, EscEndsTheGameAndBringsTheLauncherBack)
{
    auto const& c = GetParam();
    GameSession session(PUZZLE_EXE, c.width, c.height);
    ASSERT_TRUE(session.ok());
    auto launcher = session.start_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.empty());
    auto game = session.start({ "/run", "x|" + launcher });
    auto window = session.pass_tutorial(caption);
    ASSERT_FALSE(window.empty()) << "the game window did not appear";

    // An undecorated window of the field's size in the middle of the screen.
    auto geometry = session.x().xdotool({ "getwindowgeometry", window }).output;
    EXPECT_NE(geometry.find("Geometry: 750x400"), std::string::npos) << geometry;
    EXPECT_EQ(session.origin(window), std::pair((c.width - 750) / 2, (c.height - 400) / 2));

    session.press(window, "Escape");
    auto status = game.wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "Esc did not end the game";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(eventually([&] { return session.in_state(launcher, "Normal"); }));
    if (c.maximised) {
        EXPECT_TRUE(eventually([&] { return session.maximised(launcher); }));
    } else {
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(session.maximised(launcher));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PuzzleHandBack,
    testing::Values(HandBackCase { "Screen1024x768", 1024, 768, true },
        HandBackCase { "Screen1280x1024", 1280, 1024, false }),
    [](auto const& info) { return std::string(info.param.name); });

// Whether the screen shows the field as the model composes it, in a part.
testing::AssertionResult shows(GameSession::Shot const& shot, std::pair<int, int> origin, platform::Raster const& field,
    puzzle::PuzzleModel::Area part)
{
    if (shot.pixels.empty())
        return testing::AssertionFailure() << "no screenshot";
    int wrong = 0;
    for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x)
            if (shot.at(origin.first + x, origin.second + y) != field.pixel(x, y))
                ++wrong;
    if (wrong)
        return testing::AssertionFailure() << wrong << " pixels differ";
    return testing::AssertionSuccess();
}

TEST(PuzzleWindow, PiecesDraggedWithTheMouseSnapInAndTheNinthEndsTheGame)
{
    GameSession session(PUZZLE_EXE);
    ASSERT_TRUE(session.ok());
    auto game = session.start();
    auto window = session.pass_tutorial(caption);
    ASSERT_FALSE(window.empty());
    auto const origin = session.origin(window);
    ASSERT_EQ(origin, std::pair(137, 184));

    // The model beside the game, fed the same presses, says what the field shows.
    auto pictures = puzzle::load_pictures();
    puzzle::PuzzleModel model(pictures.images());
    platform::Raster field(puzzle::field_width, puzzle::field_height);
    auto drag = [&](int piece, int button, int dx, int dy) {
        auto const& info = puzzle::pieces[size_t(piece)];
        auto const& now = model.piece(piece);
        int gx = now.X + info.width / 2, gy = now.Y + info.height / 2;
        int tx = gx + (info.placed_x - now.X) + dx, ty = gy + (info.placed_y - now.Y) + dy;
        session.drag(origin.first + gx, origin.second + gy, origin.first + tx, origin.second + ty, button);
        model.mouse_down(gx, gy);
        model.mouse_move(tx, ty);
        model.mouse_up();
    };

    // Piece 1, let go 6 pixels right of its place: it stays loose there.
    drag(1, 1, 6, 0);
    model.DrawPuzzle(field, pictures.picSource, { 0, 0, puzzle::field_width, puzzle::field_height });
    ASSERT_FALSE(model.piece(1).Placed);
    EXPECT_TRUE(eventually([&] { return bool(shows(session.screen(), origin, field, { 0, 0, 750, 400 })); }, 3s))
        << shows(session.screen(), origin, field, { 0, 0, 750, 400 });

    // Let go 5 pixels off: it snaps in. Piece 9 goes with the right button.
    drag(1, 1, 1, -5);
    drag(9, 3, 5, 5);
    ASSERT_TRUE(model.piece(1).Placed);
    ASSERT_TRUE(model.piece(9).Placed);
    model.DrawPuzzle(field, pictures.picSource, { 0, 0, puzzle::field_width, puzzle::field_height });
    EXPECT_TRUE(eventually([&] { return bool(shows(session.screen(), origin, field, { 0, 0, 750, 400 })); }, 3s))
        << shows(session.screen(), origin, field, { 0, 0, 750, 400 });
    EXPECT_TRUE(game.running());

    // The rest; the game ends in the release of the ninth piece.
    for (int piece : { 8, 7, 6, 5, 4, 3 })
        drag(piece, 1, -2, 3);
    EXPECT_TRUE(game.running());
    drag(2, 1, 4, -4);
    auto status = game.wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "the ninth piece did not end the game";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(model.all_placed());
}

}
