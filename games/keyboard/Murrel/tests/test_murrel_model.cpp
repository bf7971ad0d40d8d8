#include "games/keyboard/Murrel/MurrelModel.h"
#include "games/keyboard/Murrel/frmGame.h"

#include <gtest/gtest.h>

#include <string>

using namespace murrel;

namespace {

constexpr double just_under_one = 0.9999999;

// ---- The letter grid -----------------------------------------------------

TEST(MurrelGrid, StartValuesAreTheTable)
{
    struct Expected {
        char letter;
        int x, y, width, height;
    };
    Expected const grid[3][7] = {
        { { 'A', 76, 116, 42, 62 }, { 'B', 124, 116, 39, 62 }, { 'C', 172, 115, 39, 65 }, { 'D', 221, 116, 38, 62 },
            { 'E', 269, 117, 29, 62 }, { 'F', 307, 117, 30, 62 }, { 0, 337, 116, 0, 0 } },
        { { 'G', 79, 198, 39, 64 }, { 'H', 133, 199, 38, 62 }, { 'I', 186, 199, 19, 62 }, { 'J', 217, 199, 25, 62 },
            { 'K', 256, 199, 41, 62 }, { 'L', 308, 199, 28, 62 }, { 0, 337, 199, 0, 0 } },
        { { 'M', 80, 282, 50, 62 }, { 'N', 134, 281, 37, 62 }, { 'O', 174, 280, 38, 65 }, { 'P', 217, 282, 37, 62 },
            { 'Q', 254, 280, 39, 70 }, { 'R', 296, 281, 38, 62 }, { 0, 334, 281, 0, 0 } },
    };
    for (int l = 1; l <= 3; ++l) {
        for (int c = 1; c <= 7; ++c) {
            auto const& e = grid[l - 1][c - 1];
            Cell const& cell = start_cell(l, c);
            SCOPED_TRACE("line " + std::to_string(l) + " column " + std::to_string(c));
            EXPECT_EQ(cell.letter, e.letter ? std::string(1, e.letter) : std::string());
            EXPECT_EQ(cell.present, c <= 6);
            EXPECT_EQ(cell.x, e.x);
            EXPECT_EQ(cell.y, e.y);
            EXPECT_EQ(cell.width, e.width);
            EXPECT_EQ(cell.height, e.height);
            if (c <= 6) { // picLetters numbers the letters A..R in order
                EXPECT_EQ(picture_number(l, c), e.letter - 'A' + 1);
            }
        }
    }
}

// ---- New round and its draws ---------------------------------------------

TEST(MurrelRound, DrawsAtZeroGiveTheFirstCellAndDelete)
{
    games::ScriptedRandom random({ 0, 0, 0, 0, 0 });
    MurrelModel model(random);
    Effect effect = model.start();
    EXPECT_EQ(random.used(), 5u);
    EXPECT_EQ(model.round(), 1);
    EXPECT_EQ(model.target(), "A");
    EXPECT_EQ(model.cursor_line(), 1);
    EXPECT_EQ(model.cursor_column(), 1);
    EXPECT_EQ(model.key_word(), "DELETE");
    ASSERT_TRUE(effect.redraw);
    EXPECT_EQ(effect.redraw->text, "DELETE \"A\"");
    EXPECT_FALSE(effect.redraw->message);
    EXPECT_EQ(effect.redraw->letters.size(), 18u);
    EXPECT_EQ(effect.redraw->letters.front(), (LetterDraw { 1, 76, 116 }));
    EXPECT_EQ(effect.redraw->letters.back(), (LetterDraw { 18, 296, 281 }));
    // The cursor stands just before the letter of its cell.
    EXPECT_EQ(model.cursor_rect(), (Rect { 73, 116, 3, 65 }));
}

TEST(MurrelRound, DrawsJustUnderOneRedrawTheTargetOutOfColumnSix)
{
    // Line 3 column 6 (R) is drawn again, as a pair; then line 3 column 5 (Q).
    games::ScriptedRandom random({ just_under_one, just_under_one, just_under_one, 0.8, just_under_one,
        just_under_one, just_under_one });
    MurrelModel model(random);
    model.start();
    EXPECT_EQ(random.used(), 7u);
    EXPECT_EQ(model.target(), "Q");
    // The cursor may start in column 6, and "BACKSPACE" comes from just under one.
    EXPECT_EQ(model.cursor_line(), 3);
    EXPECT_EQ(model.cursor_column(), 6);
    EXPECT_EQ(model.key_word(), "BACKSPACE");
    EXPECT_EQ(model.task(), "BACKSPACE \"Q\"");
}

TEST(MurrelRound, KeyWordSplitsTheDrawAtOneHalf)
{
    for (auto [draw, word] : { std::pair { 0.4999999, "DELETE" }, std::pair { 0.5, "BACKSPACE" } }) {
        games::ScriptedRandom random({ 0.5, 0.5, 0.5, 0.5, draw });
        MurrelModel model(random);
        model.start();
        EXPECT_EQ(model.key_word(), word) << draw;
        EXPECT_EQ(model.target(), "J"); // line 2, column 4
    }
}

TEST(MurrelRound, TheTargetIsNeverInColumnSix)
{
    games::ClockRandom random(12345);
    for (int n = 0; n < 2000; ++n) {
        MurrelModel model(random);
        model.start();
        EXPECT_NE(model.target(), "F");
        EXPECT_NE(model.target(), "L");
        EXPECT_NE(model.target(), "R");
        EXPECT_GE(model.cursor_column(), 1);
        EXPECT_LE(model.cursor_column(), 6);
    }
}

// ---- Arrow keys ------------------------------------------------------------

struct ArrowCase {
    std::string name;
    int line, column, key;
    int to_line, to_column;
};

class MurrelArrow : public testing::TestWithParam<ArrowCase> { };

TEST_P(MurrelArrow, MovesAndWrapsAsTheTableSays)
{
    auto const& c = GetParam();
    games::ScriptedRandom random({ 0 });
    MurrelModel model(random);
    model.start();
    model.set_round_state(c.line, c.column, "C", "DELETE");
    model.blink(); // cursor hidden
    ASSERT_FALSE(model.cursor_visible());
    Effect effect = model.key_down(c.key);
    EXPECT_EQ(model.cursor_line(), c.to_line);
    EXPECT_EQ(model.cursor_column(), c.to_column);
    bool moved = c.line != c.to_line || c.column != c.to_column;
    EXPECT_EQ(effect.cursor_moved, moved);
    EXPECT_FALSE(effect.redraw);
    // A move shows the cursor at once at its new place; no move leaves it be.
    EXPECT_EQ(model.cursor_visible(), moved);
    Cell const& at = model.cell(c.to_line, c.to_column);
    if (moved) {
        EXPECT_EQ(model.cursor_rect(), (Rect { at.x - 3, at.y, 3, 65 }));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MurrelArrow,
    testing::Values(
        ArrowCase { "LeftAtTheVeryStart", 1, 1, Key::Left, 1, 1 },
        ArrowCase { "LeftFromLine2Column1ToLine1End", 2, 1, Key::Left, 1, 7 },
        ArrowCase { "LeftFromLine3Column1ToLine2End", 3, 1, Key::Left, 2, 7 },
        ArrowCase { "LeftWithinALine", 2, 4, Key::Left, 2, 3 },
        ArrowCase { "LeftFromTheEndCell", 1, 7, Key::Left, 1, 6 },
        ArrowCase { "RightAtTheVeryEnd", 3, 7, Key::Right, 3, 7 },
        ArrowCase { "RightFromLine1EndToLine2Column1", 1, 7, Key::Right, 2, 1 },
        ArrowCase { "RightFromLine2EndToLine3Column1", 2, 7, Key::Right, 3, 1 },
        ArrowCase { "RightIntoTheEndCell", 1, 6, Key::Right, 1, 7 },
        ArrowCase { "UpOnLine1", 1, 5, Key::Up, 1, 5 },
        ArrowCase { "UpKeepsTheColumn", 3, 7, Key::Up, 2, 7 },
        ArrowCase { "DownOnLine3", 3, 2, Key::Down, 3, 2 },
        ArrowCase { "DownKeepsTheColumn", 1, 7, Key::Down, 2, 7 }),
    [](auto const& info) { return info.param.name; });

TEST(MurrelArrow, RightThenLeftAcrossTheLineEndComesBack)
{
    games::ScriptedRandom random({ 0 });
    MurrelModel model(random);
    model.start();
    model.set_round_state(1, 7, "C", "DELETE");
    model.key_down(Key::Right);
    EXPECT_EQ(std::pair(model.cursor_line(), model.cursor_column()), std::pair(2, 1));
    model.key_down(Key::Left);
    EXPECT_EQ(std::pair(model.cursor_line(), model.cursor_column()), std::pair(1, 7));
}

TEST(MurrelKeys, OtherKeysDoNothing)
{
    games::ScriptedRandom random({ 0 });
    MurrelModel model(random);
    model.start();
    MurrelModel const before = model;
    for (int key : { 0, 13, 27, 32, 36, 35, 65, 67, 45 })
        EXPECT_EQ(model.key_down(key), Effect {}) << key;
    EXPECT_EQ(model, before);
}

// ---- Backspace and Delete --------------------------------------------------

struct EraseCase {
    std::string name;
    std::string key_word, target;
    int line, column, key;
    bool right;
};

class MurrelErase : public testing::TestWithParam<EraseCase> { };

TEST_P(MurrelErase, RightOnlyWithTheNamedKeyFromTheRightSide)
{
    auto const& c = GetParam();
    games::ScriptedRandom random({ 0 });
    MurrelModel model(random);
    model.start();
    model.set_round_state(c.line, c.column, c.target, c.key_word);
    Effect effect = model.key_down(c.key);
    ASSERT_TRUE(effect.redraw);
    EXPECT_TRUE(effect.redraw->message);
    EXPECT_EQ(effect.redraw->text, c.right ? "Σωστό!" : "Λάθος!");
    EXPECT_EQ(model.right_answer(), c.right);
    EXPECT_EQ(effect.redraw->letters.size(), c.right ? 17u : 18u);
    // The message lasts until the next redraw: DrawPic shows the task again.
    EXPECT_EQ(model.draw_pic().text, model.task());
}

INSTANTIATE_TEST_SUITE_P(Keys, MurrelErase,
    testing::Values(
        EraseCase { "DeleteBeforeTheLetter", "DELETE", "C", 1, 3, Key::Delete, true },
        EraseCase { "BackspaceAfterTheLetter", "BACKSPACE", "C", 1, 4, Key::Back, true },
        EraseCase { "DeleteAfterTheLetter", "DELETE", "C", 1, 4, Key::Delete, false },
        EraseCase { "BackspaceBeforeTheLetter", "BACKSPACE", "C", 1, 3, Key::Back, false },
        EraseCase { "BackspaceWhereDeleteIsNamed", "DELETE", "C", 1, 4, Key::Back, false },
        EraseCase { "DeleteWhereBackspaceIsNamed", "BACKSPACE", "C", 1, 3, Key::Delete, false },
        EraseCase { "BackspaceInColumn1NeverReachesTheLineAbove", "BACKSPACE", "F", 2, 1, Key::Back, false },
        EraseCase { "BackspaceInColumn1", "BACKSPACE", "G", 2, 1, Key::Back, false },
        EraseCase { "BackspaceFromColumn6", "BACKSPACE", "Q", 3, 6, Key::Back, true },
        EraseCase { "DeleteInColumn6IsAlwaysWrong", "DELETE", "R", 3, 6, Key::Delete, false },
        EraseCase { "DeleteInTheEndCellIsAlwaysWrong", "DELETE", "E", 1, 7, Key::Delete, false },
        EraseCase { "DeleteOnAnotherLine", "DELETE", "C", 2, 3, Key::Delete, false },
        EraseCase { "DeleteInColumn5", "DELETE", "K", 2, 5, Key::Delete, true }),
    [](auto const& info) { return info.param.name; });

TEST(MurrelErase, TheRestOfTheLineMovesLeftByTheErasedWidth)
{
    games::ScriptedRandom random({ 0 });
    MurrelModel model(random);
    model.start();
    model.set_round_state(1, 3, "C", "DELETE");
    Effect effect = model.key_down(Key::Delete);
    EXPECT_FALSE(model.cell(1, 3).present);
    EXPECT_EQ(model.cell(1, 3).x, 172); // the erased cell keeps its place
    EXPECT_EQ(model.cell(1, 4).x, 221 - 39);
    EXPECT_EQ(model.cell(1, 5).x, 269 - 39);
    EXPECT_EQ(model.cell(1, 6).x, 307 - 39);
    EXPECT_EQ(model.cell(1, 7).x, 337); // the end cell does not move
    EXPECT_EQ(model.cell(1, 2).x, 124);
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(model.cell(2, c), start_cell(2, c));
        EXPECT_EQ(model.cell(3, c), start_cell(3, c));
    }
    ASSERT_TRUE(effect.redraw);
    auto const& letters = effect.redraw->letters;
    EXPECT_EQ(letters[2], (LetterDraw { 4, 182, 116 }));
    EXPECT_EQ(letters[3], (LetterDraw { 5, 230, 117 }));
    // The cursor keeps its cell: on the next blink it stands where C began.
    model.blink();
    EXPECT_EQ(model.cursor_rect(), (Rect { 169, 115, 3, 65 }));
}

TEST(MurrelErase, BackspaceClosesTheLineFromTheErasedLetter)
{
    games::ScriptedRandom random({ 0 });
    MurrelModel model(random);
    model.start();
    model.set_round_state(3, 2, "M", "BACKSPACE");
    model.key_down(Key::Back);
    EXPECT_FALSE(model.cell(3, 1).present);
    for (int c = 2; c <= 6; ++c)
        EXPECT_EQ(model.cell(3, c).x, start_cell(3, c).x - 50) << c;
    EXPECT_EQ(model.cell(3, 7).x, 334);
}

TEST(MurrelErase, AfterARightAnswerTheEraseKeysWaitForTheNextRound)
{
    games::ScriptedRandom random({ 0 });
    MurrelModel model(random);
    model.start();
    model.set_round_state(1, 3, "C", "DELETE");
    model.key_down(Key::Delete);
    MurrelModel const answered = model;
    // Neither a second erase nor a wrong key changes the answered round.
    EXPECT_EQ(model.key_down(Key::Delete), Effect {});
    EXPECT_EQ(model.key_down(Key::Back), Effect {});
    EXPECT_EQ(model, answered);
    EXPECT_TRUE(model.right_answer());
    // The arrows still move the cursor.
    EXPECT_TRUE(model.key_down(Key::Right).cursor_moved);
}

// ---- Messages and the end ----------------------------------------------------

TEST(MurrelMessage, AfterAWrongKeyTheSameTaskComesBack)
{
    games::ScriptedRandom random({ 0.5, 0.2, 0.9, 0.9, 0.9 }); // H, cursor at line 3 column 6, BACKSPACE
    MurrelModel model(random);
    model.start();
    ASSERT_EQ(model.task(), "BACKSPACE \"H\"");
    Effect wrong = model.key_down(Key::Delete);
    ASSERT_TRUE(wrong.redraw);
    EXPECT_EQ(wrong.redraw->text, "Λάθος!");
    Effect again = model.message_end();
    ASSERT_TRUE(again.redraw);
    EXPECT_EQ(again.redraw->text, "BACKSPACE \"H\"");
    EXPECT_FALSE(again.redraw->message);
    EXPECT_EQ(model.round(), 1);
    EXPECT_EQ(model.cursor_line(), 3);
    EXPECT_EQ(model.cursor_column(), 6);
    EXPECT_EQ(random.used(), 5u);
}

TEST(MurrelMessage, AfterARightAnswerTheNextRoundStartsWithAFreshGrid)
{
    games::ScriptedRandom random({ 0, 0.4, 0, 0.4, 0, 0.99, 0.99, 0.99, 0.7, 0.1, 0.1, 0.7 });
    MurrelModel model(random);
    model.start(); // C, cursor at 1, 3, DELETE
    ASSERT_EQ(model.task(), "DELETE \"C\"");
    model.key_down(Key::Delete);
    Effect next = model.message_end();
    EXPECT_EQ(model.round(), 2);
    EXPECT_FALSE(model.right_answer());
    EXPECT_TRUE(model.cell(1, 3).present);
    EXPECT_EQ(model.cell(1, 4).x, 221);
    ASSERT_TRUE(next.redraw);
    EXPECT_EQ(next.redraw->letters.size(), 18u);
    EXPECT_EQ(next.redraw->text, "BACKSPACE \"Q\"");
}

TEST(MurrelGame, TenRightAnswersEndItAtTheEleventhRound)
{
    games::ScriptedRandom random({ 0 }); // DELETE "A" with the cursor before A, every round
    MurrelModel model(random);
    ASSERT_FALSE(model.start().game_over);
    for (int answer = 1; answer <= 10; ++answer) {
        // Wrong answers in between never end the game.
        model.key_down(Key::Back);
        EXPECT_FALSE(model.message_end().game_over);
        Effect right = model.key_down(Key::Delete);
        ASSERT_TRUE(right.redraw);
        ASSERT_EQ(right.redraw->text, "Σωστό!");
        Effect next = model.message_end();
        EXPECT_EQ(next.game_over, answer == 10) << answer;
        EXPECT_EQ(next.redraw.has_value(), answer < 10) << answer;
    }
    EXPECT_EQ(model.round(), 11);
}

TEST(MurrelGame, WrongAnswersAreNeverLimited)
{
    games::ScriptedRandom random({ 0 });
    MurrelModel model(random);
    model.start();
    for (int n = 0; n < 100; ++n) {
        model.key_down(n % 2 ? Key::Back : Key::Right);
        ASSERT_FALSE(model.message_end().game_over);
    }
    EXPECT_EQ(model.round(), 1);
}

// ---- The cursor --------------------------------------------------------------

TEST(MurrelCursor, EveryBlinkPlacesItAndFlipsIt)
{
    games::ScriptedRandom random({ 0.4, 0.7, 0.4, 0.7, 0 }); // cursor at line 2, column 5
    MurrelModel model(random);
    model.start();
    EXPECT_TRUE(model.cursor_visible());
    EXPECT_EQ(model.cursor_rect(), (Rect { 253, 199, 3, 65 }));
    model.blink();
    EXPECT_FALSE(model.cursor_visible());
    model.blink();
    EXPECT_TRUE(model.cursor_visible());
    EXPECT_EQ(model.cursor_rect(), (Rect { 253, 199, 3, 65 }));
}

// ---- A recorded game -----------------------------------------------------------

TEST(MurrelGame, RecordedInputReplaysToTheSameState)
{
    // Key presses, blinks and message ends in one sequence: 'k' key, 'b' blink, 'm' message end.
    struct Input {
        char kind;
        int key;
    };
    std::vector<Input> recording;
    int const keys[] = { Key::Right, Key::Down, Key::Delete, Key::Left, Key::Up, Key::Back, 65, Key::Right };
    for (int n = 0; n < 400; ++n) {
        recording.push_back({ 'k', keys[n % 8] });
        if (n % 3 == 0)
            recording.push_back({ 'b', 0 });
        if (n % 5 == 0)
            recording.push_back({ 'm', 0 });
    }
    auto play = [&](std::vector<Picture>& pictures) {
        games::ClockRandom random(2024);
        MurrelModel model(random);
        model.start();
        for (auto const& input : recording) {
            Effect e = input.kind == 'k' ? model.key_down(input.key) : input.kind == 'm' ? model.message_end() : Effect {};
            if (input.kind == 'b')
                model.blink();
            if (e.redraw)
                pictures.push_back(*e.redraw);
            if (e.game_over)
                break;
        }
        return model;
    };
    std::vector<Picture> first_pictures, second_pictures;
    MurrelModel const first = play(first_pictures);
    MurrelModel const second = play(second_pictures);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first_pictures, second_pictures);
    EXPECT_GT(first_pictures.size(), 100u);
}

// ---- Drawing -----------------------------------------------------------------

TEST(MurrelRender, LettersOverTheBackgroundWithoutTheirKeyColour)
{
    using platform::Raster;
    std::vector<platform::Color> background(size_t(field_width) * field_height, 0x101010);
    Raster letter(3, 1, 0x0000FF);
    letter.set_pixel(1, 0, key_colour);
    std::array<Raster const*, 19> pictures {};
    pictures[5] = &letter;
    Raster field(field_width, field_height, 0xFFFFFF);
    MurrelModel::render_letters(field, background.data(), { { 5, 10, 20 }, { 6, 30, 20 } }, pictures);
    EXPECT_EQ(field.pixel(10, 20), 0x0000FFu);
    EXPECT_EQ(field.pixel(11, 20), 0x101010u); // key colour: the background shows
    EXPECT_EQ(field.pixel(12, 20), 0x0000FFu);
    EXPECT_EQ(field.pixel(30, 20), 0x101010u); // no picture 6: nothing drawn
    EXPECT_EQ(field.pixel(0, 0), 0x101010u);
}

TEST(MurrelRender, TheTextIsCentredInDarkGreenFrom450)
{
    platform::Raster field(field_width, field_height, 0xFFFFFF);
    print_line(field, "DELETE \"C\"");
    int left = field_width, right = -1, top = field_height, bottom = -1;
    bool dark_green = false;
    for (int y = 0; y < field_height; ++y) {
        for (int x = 0; x < field_width; ++x) {
            auto p = field.pixel(x, y);
            if ((p >> 16 & 0xFF) > 0x60) // the box, not the dark green glyphs
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            dark_green |= p == text_colour;
        }
    }
    EXPECT_TRUE(dark_green);
    EXPECT_GE(top, 450);
    EXPECT_LT(bottom, 510);
    // Centred: as much room on the left as on the right, give or take the glyphs' side bearings.
    EXPECT_NEAR(left, field_width - 1 - right, 6);
    EXPECT_GT(right - left, 150);
}

// Every task and message stands whole inside its box, and the box inside the
// field: no glyph reaches the box's edge, nothing is drawn outside the box.
TEST(MurrelRender, EveryTaskAndMessageFitsItsBox)
{
    std::vector<std::string> texts = { std::string(text_right), std::string(text_wrong) };
    for (auto word : { word_delete, word_backspace })
        for (char letter = 'A'; letter <= 'R'; ++letter)
            texts.push_back(std::string(word) + " \"" + letter + "\"");
    constexpr platform::Color ground = 0x123456;
    for (auto const& text : texts) {
        platform::Raster field(field_width, field_height, ground);
        print_line(field, text);
        int left = field_width, right = -1, top = field_height, bottom = -1;
        for (int y = 0; y < field_height; ++y)
            for (int x = 0; x < field_width; ++x)
                if (field.pixel(x, y) != ground) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << text;
        EXPECT_GT(left, 0) << text;
        EXPECT_LT(right, field_width - 1) << text;
        auto const edge = field.pixel(left, (top + bottom) / 2);
        // The dark green text (0, 86, 0) stands on a light box.
        EXPECT_GT(field.pixel(left + 5, top + 5) >> 8 & 0xFF, 200u) << text;
        auto on_edge = [&](int x, int y) {
            EXPECT_EQ(field.pixel(x, y), edge) << text << " reaches its box's edge at " << x << "," << y;
        };
        for (int y = top; y <= bottom; ++y)
            for (int x : { left, left + 1, left + 2, right - 2, right - 1, right })
                on_edge(x, y);
        for (int x = left; x <= right; ++x)
            for (int y : { top, top + 1, top + 2, bottom - 2, bottom - 1, bottom })
                on_edge(x, y);
    }
}

TEST(MurrelRender, TheCursorInvertsWhatIsUnderItAndInvertingAgainRestoresIt)
{
    platform::Raster field(field_width, field_height, 0x123456);
    field.set_pixel(74, 130, 0xFFFFFF);
    platform::Raster const before = field;
    invert(field, { 73, 116, 3, 65 });
    EXPECT_EQ(field.pixel(73, 116), 0xEDCBA9u);
    EXPECT_EQ(field.pixel(74, 130), 0x000000u);
    EXPECT_EQ(field.pixel(76, 116), 0x123456u);
    EXPECT_EQ(field.pixel(73, 181), 0x123456u);
    invert(field, { 73, 116, 3, 65 });
    EXPECT_EQ(field, before);
}

}
