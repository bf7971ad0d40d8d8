#include "games/pointer/Puzzle/frmGame.h"

#include <algorithm>

namespace puzzle {

static shell::GameInfo const& puzzle_info() { return *shell::find_game("Puzzle"); }

static PuzzleModel::Area whole_field() { return { 0, 0, field_width, field_height }; }

static PuzzleModel::Area united(PuzzleModel::Area a, PuzzleModel::Area b)
{
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return { x0, y0, x1 - x0, y1 - y0 };
}

frmGame::frmGame()
    : shell::frmGame(puzzle_info())
    , m_pictures(load_pictures())
    , picMain(m_form, 0, 0, field_width, field_height, 0x000000)
    , m_model(m_pictures.images())
    , m_frames([this] { draw_drag(); })
{
    m_form.set_background(0x000000);
    picMain.on_mouse_down([this](auto const& e) { picMain_MouseDown(e.button, e.shift, e.x, e.y); });
    // Motion matters to the rules only while a piece is dragged.
    m_form.set_pointer_motion(platform::ui::PointerMotion::WhileButtonHeld);
    picMain.on_mouse_move([this](auto const& e) { picMain_MouseMove(e.button, e.shift, e.x, e.y); });
    picMain.on_mouse_up([this](auto const& e) { picMain_MouseUp(e.button, e.shift, e.x, e.y); });
}

frmGame::~frmGame() = default;

platform::ErrorOr<void> frmGame::set_up_game()
{
    m_model = PuzzleModel(m_pictures.images());
    DrawPuzzle(whole_field());
    if (m_pictures.picSource.is_empty())
        return platform::Error { 1, "the board picture is missing" };
    return {};
}

void frmGame::DrawPuzzle(PuzzleModel::Area changed)
{
    // The whole field is what DrawPuzzle makes; only the part that can
    // differ from the last picture is composed again and sent to the screen.
    m_model.DrawPuzzle(picMain.image(), m_pictures.picSource, changed);
    picMain.refresh({ changed.x, changed.y, changed.width, changed.height });
    if (m_model.all_placed())
        Command1_Click();
}

void frmGame::draw_drag()
{
    if (!m_model.Dragging())
        return;
    auto now = m_model.area_of(m_model.DragPiece());
    DrawPuzzle(united(m_drawn, now));
    m_drawn = now;
}

void frmGame::picMain_MouseDown(int, int, int X, int Y)
{
    // A press of another button mid-drag may pick another piece: the held
    // move of this one is shown first.
    m_frames.flush();
    if (m_model.mouse_down(X, Y))
        m_drawn = m_model.area_of(m_model.DragPiece());
}

void frmGame::picMain_MouseMove(int, int, int X, int Y)
{
    if (m_model.Dragging() && m_model.mouse_move(X, Y))
        m_frames.moved();
}

void frmGame::picMain_MouseUp(int, int, int, int)
{
    int const piece = m_model.DragPiece();
    if (piece < 1) {
        m_model.mouse_up();
        return;
    }
    // A move still held for the next tick is drawn with the release.
    m_frames.drawn();
    if (m_model.mouse_up())
        DrawPuzzle(united(m_drawn, m_model.area_of(piece)));
}

}
