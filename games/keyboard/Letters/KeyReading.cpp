#include "games/keyboard/Letters/KeyReading.h"

#include <algorithm>

namespace letters {

static std::vector<KeyRow> make_key_table()
{
    std::vector<KeyRow> rows = {
        { 30, false, -1, "A", "", Letter },
        { 48, true, -1, "B", "", Letter },
        { 46, true, -1, "C", "", Letter },
        { 32, false, -1, "D", "", Letter },
        { 18, false, -1, "E", "", Letter },
        { 33, false, -1, "F", "", Letter },
        { 34, false, -1, "G", "", Letter },
        { 35, false, -1, "H", "", Letter },
        { 23, false, -1, "I", "N", Letter },
        { 36, false, -1, "J", "", Letter },
        { 37, false, -1, "K", "", Letter },
        { 38, false, -1, "L", "", Letter },
        { 50, true, -1, "M", "", Letter },
        { 49, true, -1, "N", "", Letter },
        { 24, false, -1, "O", "", Letter },
        { 25, false, -1, "P", "", Letter },
        // On the Greek layout the Q key types the Greek question mark ";",
        // which is what the accented set's ";" entry shows.
        { 16, false, -1, "Q", ";", Letter },
        { 19, false, -1, "R", "", Letter },
        { 31, false, -1, "S", "", Letter },
        { 20, false, -1, "T", "", Letter },
        { 22, false, -1, "U", "", Letter },
        { 47, true, -1, "V", "", Letter },
        { 17, false, -1, "W", "", Letter },
        { 45, true, -1, "X", "", Letter },
        { 21, false, -1, "Y", "B", Letter },
        { 44, true, -1, "Z", "", Letter },
    };
    static constexpr std::string_view digits[] = { "1", "2", "3", "4", "5", "6", "7", "8", "9" };
    for (int code = 2; code <= 10; ++code)
        rows.push_back({ code, false, 0, digits[code - 2], "", Digit });
    rows.push_back({ 11, false, 0, "0", "", Digit });
    static constexpr struct { int code; std::string_view text; } shifted[] = {
        { 2, "!" }, { 3, "@" }, { 5, "$" }, { 6, "%" }, { 9, "*" }, { 10, "(" }, { 11, ")" },
    };
    for (auto const& s : shifted)
        rows.push_back({ s.code, false, 1, s.text, "", Symbol });
    rows.insert(rows.end(), {
        { 12, false, 0, "-", "", Symbol },
        { 12, false, 1, "_", "", Symbol },
        { 13, false, 0, "=", "", Symbol },
        { 13, false, 1, "x", "", Symbol },
        { 43, false, 0, "\\", "", Symbol },
        { 53, true, 1, "?", "", Symbol },
        { 52, false, 0, ".", "", Symbol },
        { 51, false, 0, ",", "", Symbol },
        { 40, false, 0, "'", "", Symbol },
        { 40, false, 1, "X", "", Symbol },
        // Code 39 is also the Greek accent key, handled before the table.
        { accent_key, true, 1, ":", "", Symbol },
    });
    return rows;
}

std::vector<KeyRow> const key_table = make_key_table();

int shift_state(int first, int second)
{
    auto either = [&](int code) { return first == code || second == code; };
    if (either(42) || either(54))
        return 1;
    if (either(184) || either(29))
        return 2;
    return 0;
}

// Equal without regard to (ASCII) case: every entry and key text is ASCII.
static bool same_text(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The accent key alone (tonos) types these vowels as έ ύ ί ό ά ή ώ; with
// Shift (dialytika) the next key types ϋ ϊ. The vowel itself is typed without
// Shift, as on the Greek layout.
static bool tonos_entry(std::string_view text)
{
    for (auto t : { "e", "y", "i", "o", "a", "h", "v" })
        if (text == t)
            return true;
    return false;
}

static bool dialytika_entry(std::string_view text) { return text == "Y" || text == "I"; }

bool KeyMatchesLetter(LetterEntry const& entry, int ShiftState, int DeadKey, Category category, int language,
    bool CapsLockOn, bool checkCapsLock)
{
    switch (category) {
    case Letter:
        if (entry.fontSet == English && language != language_english)
            return false;
        if ((entry.fontSet == Greek || entry.fontSet == SpecialGr) && language != language_greek)
            return false;
        if (entry.fontSet != English && entry.fontSet != Greek && entry.fontSet != SpecialGr)
            return false;
        break;
    case Digit:
        if (entry.fontSet != Numbers)
            return false;
        break;
    case Symbol:
        if (entry.fontSet != Special)
            return false;
        break;
    }
    switch (entry.caseClass) {
    case Small:
        return !CapsLockOn && ShiftState == 0;
    case Capital:
        return (ShiftState == 0 && CapsLockOn && !checkCapsLock) || (ShiftState == 1 && !CapsLockOn);
    case Caseless:
        break;
    }
    if (DeadKey == 0)
        return ShiftState == 0 || ShiftState == 1;
    if (CapsLockOn)
        return false;
    if (DeadKey == 3)
        return entry.Text == "n" || entry.Text == "b";
    if (DeadKey == 1)
        return entry.fontSet == SpecialGr && ShiftState == 0 && tonos_entry(entry.Text);
    return entry.fontSet == SpecialGr && ShiftState == 0 && dialytika_entry(entry.Text);
}

int needed_language(std::vector<LetterEntry> const& pool)
{
    bool greek = false, english = false;
    for (size_t i = 1; i < pool.size(); ++i) {
        greek = greek || pool[i].fontSet == Greek || pool[i].fontSet == SpecialGr;
        english = english || pool[i].fontSet == English;
    }
    if (greek == english)
        return 0;
    return greek ? language_greek : language_english;
}

std::string_view layout_notice(int needed, int language)
{
    if (needed == 0 || language == needed)
        return {};
    return needed == language_greek ? "Αλλάξτε το πληκτρολόγιο σε Ελληνικά" : "Αλλάξτε το πληκτρολόγιο σε Αγγλικά";
}

KeyResult KeyReader::read(int first, int second, KeyboardFacts& facts, LettersModel& model)
{
    ShiftState = shift_state(first, second);
    if (first == m_previous_first && second == m_previous_second)
        return {};
    m_previous_first = first;
    m_previous_second = second;

    for (auto const& row : key_table) {
        bool at = row.either ? (first == row.code || second == row.code) : first == row.code;
        if (!at)
            continue;
        if (row.code == accent_key) {
            int language = facts.language();
            if (language == language_greek) {
                DeadKey = uint8_t(ShiftState + 1);
                return { KeyOutcome::DeadKey };
            }
        }
        if (row.shift >= 0 && row.shift != ShiftState)
            continue;
        int const language = facts.language();
        if (row.category == Letter)
            m_notice = layout_notice(needed_language(model.pool()), language);
        return hit_letters(row, language, facts.caps_lock_on(), model);
    }
    return {};
}

KeyResult KeyReader::hit_letters(KeyRow const& row, int language, bool caps, LettersModel& model)
{
    KeyResult result;
    auto& pool = model.pool();
    for (int i = 1; i <= model.pool_size(); ++i) {
        auto const& entry = pool[size_t(i)];
        if (!entry.Active)
            continue;
        // Symbols are told apart by case too: "x" is the plus sign and "X"
        // the double quote, two different keys.
        bool looked_for = (entry.fontSet == Special ? entry.Text == row.text : same_text(entry.Text, row.text))
            || (entry.fontSet == SpecialGr && !row.specialgr_also.empty() && same_text(entry.Text, row.specialgr_also));
        if (!looked_for || !KeyMatchesLetter(entry, ShiftState, DeadKey, row.category, language, caps, m_checkCapsLock))
            continue;
        model.take_off(i);
        ++result.hits;
        result.last_hit = i;
    }
    if (result.hits > 0) {
        result.outcome = KeyOutcome::Hit;
        model.add_points(points_per_letter);
        auto const& last = pool[size_t(result.last_hit)];
        model.CreateExplosionParticle(last.X, last.Y, particles_per_hit);
    } else {
        result.outcome = KeyOutcome::Miss;
        model.add_points(-points_per_letter);
    }
    DeadKey = 0;
    return result;
}

}
