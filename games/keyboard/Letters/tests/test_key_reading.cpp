// The key table and the matching rule, as a table of cases: which letters on
// the field a sequence of key pairs hits under a layout, Caps Lock and the
// capitals rule.

#include "games/keyboard/Letters/KeyReading.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace letters;

namespace {

class FixedKeyboard final : public KeyboardFacts {
public:
    FixedKeyboard(int language, bool caps) : m_language(language), m_caps(caps) { }
    int language() override { return m_language; }
    bool caps_lock_on() override { return m_caps; }

private:
    int m_language;
    bool m_caps;
};

using Pair = std::pair<int, int>;
// A letter on the field: its font set and text.
using Letter = std::pair<FontSet, std::string>;

constexpr int greek = language_greek;
constexpr int english = language_english;
constexpr int A = 30, B = 48, E = 18, I = 23, Q = 16, Y = 21, Space = 57;
constexpr int LShift = 42, RShift = 54, LCtrl = 29, AltGr = 184, Accent = 39;

struct KeyCase {
    char const* name;
    int32_t chars;
    int language;
    bool caps;
    bool check_caps;
    std::vector<Pair> keys;
    std::set<Letter> hit;  // the letters that left the field
    int score_change;      // from 100
};

struct Played {
    std::set<Letter> hit;
    double score;
};

Played play(KeyCase const& c)
{
    games::ScriptedRandom random({ 0.5 });
    LettersModel model(c.chars, random);
    model.add_points(100);
    for (auto& letter : model.pool())
        if (!letter.Text.empty())
            letter.Active = -1;
    FixedKeyboard keyboard(c.language, c.caps);
    KeyReader reader(c.check_caps);
    for (auto [first, second] : c.keys)
        reader.read(first, second, keyboard, model);
    Played played { {}, model.score() };
    for (auto const& letter : model.pool())
        if (!letter.Text.empty() && !letter.Active)
            played.hit.insert({ letter.fontSet, letter.Text });
    return played;
}

class KeyTable : public testing::TestWithParam<KeyCase> { };

TEST_P(KeyTable, HitsExactlyTheseLetters)
{
    auto const& c = GetParam();
    auto played = play(c);
    EXPECT_EQ(played.hit, c.hit);
    EXPECT_EQ(played.score, 100 + c.score_change);
}

std::vector<KeyCase> const key_cases = {
    // The language gate.
    { "EnglishLettersOnTheGreekLayoutAreMissed", 14 | 112, greek, false, false, { { A, 0 } }, {}, -10 },
    { "GreekSmallLetterOnTheGreekLayout", 2048, greek, false, false, { { A, 0 } }, { { Greek, "a" } }, 10 },
    { "GreekSmallLetterOnTheEnglishLayoutIsMissed", 2048, english, false, false, { { A, 0 } }, {}, -10 },
    { "UnknownLayoutHitsNoLetter", 2048 | 112, 0, false, false, { { A, 0 } }, {}, -10 },
    // Capitals, small letters, Caps Lock, Shift and checkCapsLock.
    { "CapsLockTypesACapital", 14, english, true, false, { { A, 0 } }, { { English, "A" } }, 10 },
    { "CapsLockAloneIsMissedWithCheckCapsLock", 14, english, true, true, { { A, 0 } }, {}, -10 },
    { "ShiftTypesACapital", 14, english, false, true, { { A, LShift } }, { { English, "A" } }, 10 },
    { "RightShiftTypesACapital", 14, english, false, false, { { A, RShift } }, { { English, "A" } }, 10 },
    { "ShiftWithCapsLockNeverTypesACapital", 14, english, true, false, { { A, LShift } }, {}, -10 },
    { "PlainKeyIsNoCapital", 14, english, false, false, { { A, 0 } }, {}, -10 },
    { "SmallLetterWithoutShiftOrCaps", 112, english, false, false, { { A, 0 } }, { { English, "a" } }, 10 },
    { "SmallLetterMissedWithCapsLock", 112, english, true, false, { { A, 0 } }, {}, -10 },
    { "SmallLetterMissedWithShift", 112, english, false, false, { { A, LShift } }, {}, -10 },
    { "CtrlTypesNoLetter", 112 | 14, english, false, false, { { A, LCtrl } }, {}, -10 },
    { "MixedSetHitsOnlyTheRightCase", 126, english, false, true, { { A, 0 }, { A, LShift } },
        { { English, "a" }, { English, "A" } }, 20 },
    // Digits and symbols.
    { "Digit", 8192, english, false, false, { { 2, 0 } }, { { Numbers, "1" } }, 10 },
    { "ZeroKey", 8192, english, false, false, { { 11, 0 } }, { { Numbers, "0" } }, 10 },
    { "DigitsIgnoreCapsLock", 8192, english, true, false, { { 10, 0 } }, { { Numbers, "9" } }, 10 },
    { "ShiftedDigitKeyIsASymbolNotADigit", 8192, english, false, false, { { 2, LShift } }, {}, -10 },
    { "ShiftedDigitKeys", 49152, english, false, false,
        { { 2, LShift }, { 3, LShift }, { 5, LShift }, { 6, LShift }, { 9, LShift }, { 10, LShift }, { 11, LShift } },
        { { Special, "!" }, { Special, "@" }, { Special, "$" }, { Special, "%" }, { Special, "*" }, { Special, "(" },
            { Special, ")" } },
        70 },
    { "MinusAndUnderscore", 49152, english, false, false, { { 12, 0 }, { 12, LShift } },
        { { Special, "-" }, { Special, "_" } }, 20 },
    { "PlusIsShiftEquals", 49152, english, false, false, { { 13, LShift } }, { { Special, "x" } }, 10 },
    { "DoubleQuoteIsShiftApostrophe", 49152, english, false, false, { { 40, LShift } }, { { Special, "X" } }, 10 },
    { "PunctuationKeys", 49152, english, false, false, { { 43, 0 }, { 52, 0 }, { 51, 0 }, { 40, 0 }, { 13, 0 } },
        { { Special, "\\" }, { Special, "." }, { Special, "," }, { Special, "'" }, { Special, "=" } }, 50 },
    { "QuestionMarkWithEitherShift", 49152, english, false, false, { { 53, RShift } }, { { Special, "?" } }, 10 },
    { "ColonOnTheEnglishLayout", 49152, english, false, false, { { Accent, LShift } }, { { Special, ":" } }, 10 },
    { "SemicolonKeyAloneOnTheEnglishLayoutDoesNothing", 49152, english, false, false, { { Accent, 0 } }, {}, 0 },
    { "AccentKeyOnTheGreekLayoutLooksNothingUp", 49152, greek, false, false, { { Accent, LShift } }, {}, 0 },
    // The Greek accent key (a dead key) and the accented set.
    { "AltGrAccentThenIHitsOnlyDialytikaTonos", 65536, greek, false, false, { { Accent, AltGr }, { AltGr, 0 }, { I, AltGr } },
        { { SpecialGr, "n" } }, 10 },
    { "AltGrAccentThenYHitsUpsilonWithBoth", 65536, greek, false, false, { { Accent, AltGr }, { AltGr, 0 }, { Y, AltGr } },
        { { SpecialGr, "b" } }, 10 },
    { "TonosThenVowelHitsTheAccentedVowel", 65536, greek, false, false, { { Accent, 0 }, { 0, 0 }, { E, 0 } },
        { { SpecialGr, "e" } }, 10 },
    { "TonosThenIHitsIotaWithTonosOnly", 65536, greek, false, false, { { Accent, 0 }, { 0, 0 }, { I, 0 } },
        { { SpecialGr, "i" } }, 10 },
    { "TonosThenShiftedVowelIsMissed", 65536, greek, false, false, { { Accent, 0 }, { 0, 0 }, { E, LShift } }, {}, -10 },
    { "DialytikaThenYHitsUpsilonWithDialytika", 65536, greek, false, false,
        { { Accent, LShift }, { LShift, 0 }, { 0, 0 }, { Y, 0 } }, { { SpecialGr, "Y" } }, 10 },
    { "DialytikaThenIHitsIotaWithDialytika", 65536, greek, false, false,
        { { Accent, LShift }, { LShift, 0 }, { 0, 0 }, { I, 0 } }, { { SpecialGr, "I" } }, 10 },
    { "DialytikaThenEHitsNothing", 65536, greek, false, false, { { Accent, LShift }, { 0, 0 }, { E, 0 } }, {}, -10 },
    { "AccentWithCapsLockHitsNothing", 65536, greek, true, false, { { Accent, 0 }, { 0, 0 }, { E, 0 } }, {}, -10 },
    { "DeadKeySurvivesReleasesAndUnlistedKeys", 65536, greek, false, false,
        { { Accent, 0 }, { 0, 0 }, { Space, 0 }, { 0, 0 }, { E, 0 } }, { { SpecialGr, "e" } }, 10 },
    { "AMissEndsTheDeadKey", 65536, greek, false, false, { { Accent, 0 }, { 0, 0 }, { A, LCtrl }, { 0, 0 }, { E, 0 } },
        { { SpecialGr, "e" } }, -10 + 10 },
    { "QKeyTypesTheGreekQuestionMark", 65536, greek, false, false, { { Q, 0 } },
        { { SpecialGr, "q" }, { SpecialGr, ";" } }, 10 },
    { "AccentedSetNeedsTheGreekLayout", 65536, english, false, false, { { E, 0 } }, {}, -10 },
    // Without the accent key a vowel also hits its accented entry (caseless rule).
    { "VowelWithoutAccentHitsTheAccentedEntryToo", 65536 | 1024, greek, false, false, { { E, 0 } },
        { { SpecialGr, "e" }, { Greek, "e" } }, 10 },
    // Holding, and two keys down.
    { "HoldingAKeyCountsOnce", 112, english, false, false, { { A, 0 }, { A, 0 }, { A, 0 } }, { { English, "a" } }, 10 },
    { "ASecondKeyWhileTheFirstIsDownIsLookedUpLowerCodeFirst", 112, english, false, false, { { B, 0 }, { A, B } },
        { { English, "b" }, { English, "a" } }, 20 },
    { "ReleaseIsNoEvent", 112, english, false, false, { { 0, 0 } }, {}, 0 },
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyTable, testing::ValuesIn(key_cases),
    [](auto const& info) { return std::string(info.param.name); });

TEST(KeyReading, HoldingDoesNotRepeatButAFreshPressDoes)
{
    games::ScriptedRandom random({ 0.5 });
    LettersModel model(32, random);
    FixedKeyboard keyboard(english, false);
    KeyReader reader(false);
    auto& a = model.pool()[1];
    ASSERT_EQ(a.Text, "a");
    a.Active = -1;
    EXPECT_EQ(reader.read(A, 0, keyboard, model).outcome, KeyOutcome::Hit);
    a.Active = -1;
    EXPECT_EQ(reader.read(A, 0, keyboard, model).outcome, KeyOutcome::None) << "held: no event";
    EXPECT_TRUE(a.Active);
    EXPECT_EQ(reader.read(0, 0, keyboard, model).outcome, KeyOutcome::None);
    EXPECT_EQ(reader.read(A, 0, keyboard, model).outcome, KeyOutcome::Hit);
}

TEST(KeyReading, AHitSetsOffFiftyDotsAtTheLastHitLetter)
{
    games::ScriptedRandom random({ 0.5 });
    LettersModel model(65536 | 1024, random);
    for (auto& letter : model.pool())
        if (letter.Text == "e") {
            letter.Active = -1;
            letter.X = letter.fontSet == SpecialGr ? 300 : 100;
            letter.Y = 40;
        }
    FixedKeyboard keyboard(greek, false);
    KeyReader reader(false);
    auto result = reader.read(E, 0, keyboard, model);
    EXPECT_EQ(result.hits, 2);
    EXPECT_EQ(model.pool()[size_t(result.last_hit)].fontSet, SpecialGr) << "the later slot";
    EXPECT_EQ(model.particle_count(), 50);
    EXPECT_FLOAT_EQ(model.particles()[1].X, 300);
    EXPECT_EQ(model.score(), 10) << "one key event scores once";
}

// A letter key on a layout that cannot type the chosen letters is still a
// miss, but the field says once why, until a letter is typed on one that can.
TEST(KeyReading, TheWrongLayoutIsToldOnTheFieldUntilTheRightOneTypes)
{
    struct Case {
        char const* name;
        int32_t chars;
        int language;
        std::string_view notice;
    } const cases[] = {
        { "Greek letters on English", 1024, english, "Αλλάξτε το πληκτρολόγιο σε Ελληνικά" },
        { "accented letters on English", 65536, english, "Αλλάξτε το πληκτρολόγιο σε Ελληνικά" },
        { "English letters on Greek", 112, greek, "Αλλάξτε το πληκτρολόγιο σε Αγγλικά" },
        { "English letters on another layout", 112, 1031, "Αλλάξτε το πληκτρολόγιο σε Αγγλικά" },
        { "Greek letters on Greek", 1024, greek, "" },
        { "digits on any layout", 8192, english, "" },
    };
    for (auto const& c : cases) {
        games::ScriptedRandom random({ 0.5 });
        LettersModel model(c.chars, random);
        model.add_points(100);
        FixedKeyboard keyboard(c.language, false);
        KeyReader reader(false);
        EXPECT_EQ(reader.notice(), "") << c.name;
        reader.read(E, 0, keyboard, model);
        EXPECT_EQ(reader.notice(), c.notice) << c.name;
        reader.read(0, 0, keyboard, model);
        reader.read(2, 0, keyboard, model); // a digit leaves the notice as it is
        EXPECT_EQ(reader.notice(), c.notice) << c.name;
    }

    games::ScriptedRandom random({ 0.5 });
    LettersModel model(1024, random);
    model.add_points(100);
    KeyReader reader(false);
    FixedKeyboard english_keys(english, false), greek_keys(greek, false);
    EXPECT_EQ(reader.read(E, 0, english_keys, model).outcome, KeyOutcome::Miss);
    EXPECT_EQ(model.score(), 90) << "the miss still costs its points";
    reader.read(0, 0, english_keys, model);
    reader.read(Y, 0, english_keys, model);
    EXPECT_FALSE(reader.notice().empty());
    reader.read(0, 0, greek_keys, model);
    reader.read(E, 0, greek_keys, model);
    EXPECT_EQ(reader.notice(), "") << "gone once the layout can type the letters";
}

TEST(KeyReading, ShiftStateFromEitherCode)
{
    EXPECT_EQ(shift_state(A, LShift), 1);
    EXPECT_EQ(shift_state(RShift, 0), 1);
    EXPECT_EQ(shift_state(LCtrl, A), 2);
    EXPECT_EQ(shift_state(A, AltGr), 2);
    EXPECT_EQ(shift_state(LCtrl, LShift), 1) << "Shift wins";
    EXPECT_EQ(shift_state(A, B), 0);
}

TEST(EngineKeyboard, ReportsTheTwoLowestCodesDownLowestFirst)
{
    platform::engine::Keyboard keyboard;
    int first = -1, second = -1;
    keyboard.keys_down(first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    keyboard.press(B);
    keyboard.press(AltGr);
    keyboard.press(A);
    keyboard.keys_down(first, second);
    EXPECT_EQ(first, A);
    EXPECT_EQ(second, B);
    keyboard.press(A); // a repeat of a held key changes nothing
    keyboard.release(A);
    keyboard.keys_down(first, second);
    EXPECT_EQ(first, B);
    EXPECT_EQ(second, AltGr);
    EXPECT_TRUE(keyboard.is_key_down(AltGr));
    keyboard.release_all();
    EXPECT_FALSE(keyboard.is_key_down(B));
}

}
