// The real Puzzle program on a private display with a window manager: its
// window, the hand-back to the launcher, and pieces dragged into the frame
// with the real mouse until the game ends.

#include "games/pointer/Puzzle/PuzzleArt.h"
#include "games/pointer/Puzzle/PuzzleModel.h"
#include "tests/support/GameWindowTest.h"
#include "tests/support/XKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::eventually;
using testsupport::GameWindowTest;

std::string const caption = "Μεταφορά και απόθεση (Drag & Drop)";

class PuzzleWindow : public GameWindowTest {
protected:
    // The game in play on a 1024 x 768 screen, its field centred at `at`.
    void start_puzzle()
    {
        start_session(1024, 768);
        game = start_program(PUZZLE_EXE, {}, "game.log");
        auto window = pass_tutorial("Puzzle", caption);
        ASSERT_FALSE(window.empty());
        at = origin(window);
        ASSERT_EQ(at, std::pair(137, 184));
    }
    std::optional<testsupport::ChildProcess> game; // ends before the session
    std::pair<int, int> at;
};

struct HandBackCase {
    char const* name;
    int width, height;
    bool maximised;
};

class PuzzleHandBack : public GameWindowTest, public testing::WithParamInterface<HandBackCase> { };

TEST_P(PuzzleHandBack, EscEndsTheGameAndBringsTheLauncherBack)
{
    auto const& c = GetParam();
    start_session(c.width, c.height);
    auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.window.empty());
    auto game = start_program(PUZZLE_EXE, { "/run", "x|" + launcher.window }, "game.log");
    auto window = pass_tutorial("Puzzle", caption);
    ASSERT_FALSE(window.empty()) << "the game window did not appear";

    // An undecorated window of the field's size in the middle of the screen.
    auto geometry = m_session->xdotool({ "getwindowgeometry", window }).output;
    EXPECT_NE(geometry.find("Geometry: 750x400"), std::string::npos) << geometry;
    EXPECT_EQ(origin(window), std::pair((c.width - 750) / 2, (c.height - 400) / 2));

    expect_esc_ends_game(game, window);
    expect_launcher_back(launcher, c.maximised);
}

INSTANTIATE_TEST_SUITE_P(Screens, PuzzleHandBack,
    testing::Values(HandBackCase { "Screen1024x768", 1024, 768, true },
        HandBackCase { "Screen1280x1024", 1280, 1024, false }),
    [](auto const& info) { return std::string(info.param.name); });

// Whether the screen shows the field as the model composes it, in a part.
testing::AssertionResult shows(testsupport::ScreenShot const& shot, std::pair<int, int> origin, platform::Raster const& field,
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

// A hand faster than the ticks: the moves of a drag come in a burst right
// after a first one. The frames wait for the tick, so the piece is shown at
// the burst's last point while the button is still held (drawn once the
// pointer rests), and where it was let go after, with no trace left where it
// passed.
TEST_F(PuzzleWindow, AFastDragShowsThePieceAtTheLastPointHeldAndDropped)
{
    ASSERT_NO_FATAL_FAILURE(start_puzzle());
    auto keys = testsupport::XKeys::open(m_session->display());
    ASSERT_TRUE(keys);

    auto pictures = puzzle::load_pictures();
    puzzle::PuzzleModel model(pictures.images());
    platform::Raster field(puzzle::field_width, puzzle::field_height);
    puzzle::PuzzleModel::Area const whole { 0, 0, puzzle::field_width, puzzle::field_height };
    auto const& start = model.piece(5);
    int const gx = start.X + 50, gy = start.Y + 50;
    move_to(at.first + gx, at.second + gy);
    keys->button(1, true);
    ASSERT_TRUE(model.mouse_down(gx, gy));
    // One move, drawn at once, and the rest a moment after it, within the tick.
    std::vector<std::pair<int, int>> points;
    for (int k = 1; k <= 40; ++k)
        points.emplace_back(at.first + gx - 6 * k, at.second + gy + (k % 7) * 3);
    keys->sweep({ { at.first + gx - 3, at.second + gy } });
    std::this_thread::sleep_for(3ms);
    keys->sweep(points);
    model.mouse_move(points.back().first - at.first, points.back().second - at.second);
    model.DrawPuzzle(field, pictures.picSource, whole);
    EXPECT_TRUE(eventually([&] { return bool(shows(screen(), at, field, whole)); }, 3s))
        << "held: " << shows(screen(), at, field, whole);

    keys->button(1, false);
    model.mouse_up();
    model.DrawPuzzle(field, pictures.picSource, whole);
    EXPECT_TRUE(eventually([&] { return bool(shows(screen(), at, field, whole)); }, 3s))
        << "dropped: " << shows(screen(), at, field, whole);
    EXPECT_FALSE(model.piece(5).Placed);
    EXPECT_TRUE(game->running());
}

TEST_F(PuzzleWindow, PiecesDraggedWithTheMouseSnapInAndTheNinthEndsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start_puzzle());

    // The model beside the game, fed the same presses, says what the field shows.
    auto pictures = puzzle::load_pictures();
    puzzle::PuzzleModel model(pictures.images());
    platform::Raster field(puzzle::field_width, puzzle::field_height);
    auto drag_piece = [&](int piece, int button, int dx, int dy) {
        auto const& info = puzzle::pieces[size_t(piece)];
        auto const& now = model.piece(piece);
        int gx = now.X + info.width / 2, gy = now.Y + info.height / 2;
        int tx = gx + (info.placed_x - now.X) + dx, ty = gy + (info.placed_y - now.Y) + dy;
        drag(at.first + gx, at.second + gy, at.first + tx, at.second + ty, button);
        model.mouse_down(gx, gy);
        model.mouse_move(tx, ty);
        model.mouse_up();
    };

    // Piece 1, let go 6 pixels right of its place: it stays loose there.
    drag_piece(1, 1, 6, 0);
    model.DrawPuzzle(field, pictures.picSource, { 0, 0, puzzle::field_width, puzzle::field_height });
    ASSERT_FALSE(model.piece(1).Placed);
    EXPECT_TRUE(eventually([&] { return bool(shows(screen(), at, field, { 0, 0, 750, 400 })); }, 3s))
        << shows(screen(), at, field, { 0, 0, 750, 400 });

    // Let go 5 pixels off: it snaps in. Piece 9 goes with the right button.
    drag_piece(1, 1, 1, -5);
    drag_piece(9, 3, 5, 5);
    ASSERT_TRUE(model.piece(1).Placed);
    ASSERT_TRUE(model.piece(9).Placed);
    model.DrawPuzzle(field, pictures.picSource, { 0, 0, puzzle::field_width, puzzle::field_height });
    EXPECT_TRUE(eventually([&] { return bool(shows(screen(), at, field, { 0, 0, 750, 400 })); }, 3s))
        << shows(screen(), at, field, { 0, 0, 750, 400 });
    EXPECT_TRUE(game->running());

    // The rest; the game ends in the release of the ninth piece.
    for (int piece : { 8, 7, 6, 5, 4, 3 })
        drag_piece(piece, 1, -2, 3);
    EXPECT_TRUE(game->running());
    drag_piece(2, 1, 4, -4);
    auto status = game->wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "the ninth piece did not end the game";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(model.all_placed());
}

}
