// The message box apart from its window: its buttons, focus, keys, clicks
// and picture.

#include "games/shell/box/BoxView.h"
#include "platform/ui/Input.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace morvane::box;
namespace KeyCode = platform::ui::KeyCode;

namespace {

std::vector<std::string> captions(BoxView const& view)
{
    std::vector<std::string> out;
    for (int i = 0; i < view.button_count(); ++i)
        out.push_back(view.caption(i));
    return out;
}

Rect middle_of(Rect r) { return { r.x + r.width / 2, r.y + r.height / 2, 1, 1 }; }

}

TEST(BoxView, EachChoiceHasItsButtonsInOrderTheDefaultFocusedAndItsAnswerOnClose)
{
    struct Case {
        Buttons buttons;
        Answer default_button;
        std::vector<std::string> captions;
        int focus;
        Answer on_close;
    };
    std::vector<Case> const cases {
        { Buttons::Ok, Answer::None, { "OK" }, 0, Answer::Ok },
        { Buttons::OkCancel, Answer::Cancel, { "OK", "Άκυρο" }, 1, Answer::Cancel },
        { Buttons::YesNo, Answer::None, { "Ναι", "Όχι" }, 0, Answer::No },
        { Buttons::YesNoCancel, Answer::No, { "Ναι", "Όχι", "Άκυρο" }, 1, Answer::Cancel },
        { Buttons::RetryCancel, Answer::Retry, { "Επανάληψη", "Άκυρο" }, 0, Answer::Cancel },
        { Buttons::AbortRetryIgnore, Answer::Ignore, { "Τερματισμός", "Επανάληψη", "Παράβλεψη" }, 2, Answer::Abort },
        // A default the choice lacks leaves the first button focused.
        { Buttons::YesNo, Answer::Ok, { "Ναι", "Όχι" }, 0, Answer::No },
    };
    for (auto const& c : cases) {
        BoxView view("Κείμενο", Icon::Question, c.buttons, c.default_button);
        SCOPED_TRACE(int(c.buttons));
        EXPECT_EQ(captions(view), c.captions);
        EXPECT_EQ(view.focus(), c.focus);
        EXPECT_EQ(view.answer_on_close(), c.on_close);
        EXPECT_EQ(view.key(KeyCode::Escape, 0), c.on_close);
        EXPECT_EQ(view.key(KeyCode::Return, 0), platform::ui::button_choices(c.buttons)[size_t(c.focus)].answer);
    }
}

TEST(BoxView, TabAndArrowsMoveTheFocusThatReturnAndSpacePress)
{
    BoxView view("Αποθήκευση;", Icon::Question, Buttons::YesNoCancel, Answer::Yes);
    EXPECT_EQ(view.key(KeyCode::Tab, 0), std::nullopt);
    EXPECT_EQ(view.focus(), 1);
    EXPECT_EQ(view.key(KeyCode::Tab, 0), std::nullopt);
    EXPECT_EQ(view.key(KeyCode::Tab, 0), std::nullopt);
    EXPECT_EQ(view.focus(), 0) << "Tab goes round";
    view.key(KeyCode::Tab, platform::ui::ShiftMask::Shift);
    EXPECT_EQ(view.focus(), 2) << "Shift+Tab goes back round";
    view.key(KeyCode::Right, 0);
    EXPECT_EQ(view.focus(), 2) << "the arrows stop at the last button";
    view.key(KeyCode::Left, 0);
    view.key(KeyCode::Up, 0);
    view.key(KeyCode::Up, 0);
    EXPECT_EQ(view.focus(), 0) << "and at the first";
    view.key(KeyCode::Down, 0);
    EXPECT_EQ(view.key('A', 0), std::nullopt);
    EXPECT_EQ(view.focus(), 1);
    EXPECT_EQ(view.key(KeyCode::Space, 0), Answer::No);
    EXPECT_EQ(view.key(KeyCode::Return, 0), Answer::No);
}

TEST(BoxView, AClickAnswersOnlyWhenTheButtonIsLetGoOnIt)
{
    BoxView view("Ξανά;", Icon::Warning, Buttons::RetryCancel, Answer::Retry);
    auto cancel = middle_of(view.button_area(1));
    auto retry = middle_of(view.button_area(0));
    EXPECT_FALSE(view.pointer_down(2, 2)) << "beside the buttons";
    EXPECT_EQ(view.pointer_up(2, 2), std::nullopt);
    ASSERT_TRUE(view.pointer_down(cancel.x, cancel.y));
    EXPECT_EQ(view.pressed(), 1);
    EXPECT_EQ(view.focus(), 1) << "the pressed button takes the focus";
    EXPECT_EQ(view.pointer_up(retry.x, retry.y), std::nullopt) << "let go on another button";
    EXPECT_EQ(view.pressed(), -1);
    ASSERT_TRUE(view.pointer_down(cancel.x, cancel.y));
    EXPECT_EQ(view.pointer_up(cancel.x + 3, cancel.y), Answer::Cancel);
}

TEST(BoxView, ALongTextIsWrappedIntoANarrowBoxAndNothingOverlaps)
{
    std::string sentence = "Το παιχνίδι δεν βρήκε τα αρχεία που χρειάζεται για να ξεκινήσει. ";
    BoxView one_line("Σύντομο.", Icon::Information, Buttons::Ok, Answer::None);
    BoxView wrapped(sentence + sentence + sentence + sentence, Icon::Information, Buttons::Ok, Answer::None);
    BoxView lines("Πρώτη γραμμή\nΔεύτερη γραμμή\nΤρίτη γραμμή", Icon::None, Buttons::AbortRetryIgnore, Answer::None);
    EXPECT_LT(wrapped.width(), 560) << "the text is wrapped, not one long line";
    EXPECT_GT(wrapped.text_area().height, 3 * one_line.text_area().height);
    EXPECT_GT(lines.text_area().height, 2 * one_line.text_area().height) << "line breaks are kept";
    for (BoxView const* view : { &one_line, &wrapped, &lines }) {
        Rect window { 0, 0, view->width(), view->height() };
        EXPECT_TRUE(window.contains(view->text_area()));
        EXPECT_TRUE(window.contains(view->icon_area()) || view->icon_area().is_empty());
        for (int i = 0; i < view->button_count(); ++i) {
            Rect b = view->button_area(i);
            EXPECT_TRUE(window.contains(b));
            EXPECT_EQ(b.y + b.height, view->height()) << "along the bottom";
            EXPECT_GE(b.y, view->text_area().y + view->text_area().height) << "a button below the text";
            EXPECT_GE(b.y, view->icon_area().y + view->icon_area().height);
            if (i > 0) {
                EXPECT_EQ(b.x, view->button_area(i - 1).x + view->button_area(i - 1).width) << "in order, side by side";
            }
        }
    }
}

TEST(BoxView, ThePictureShowsTheTextTheIconAndTheFocus)
{
    BoxView view("Μήνυμα", Icon::Error, Buttons::OkCancel, Answer::Ok);
    auto picture = view.paint();
    ASSERT_EQ(picture.width(), view.width());
    ASSERT_EQ(picture.height(), view.height());
    auto colours_in = [&](Rect r) {
        std::set<uint32_t> seen;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                seen.insert(picture.pixel(x, y));
        return seen;
    };
    EXPECT_GT(colours_in(view.text_area()).size(), 3u) << "the text is drawn";
    EXPECT_TRUE(colours_in(view.icon_area()).count(0xD9261F)) << "the critical icon is red";
    auto ok = view.button_area(0);
    EXPECT_EQ(picture.pixel(ok.x + 4, ok.y + ok.height / 2), 0x3584E4u) << "the focus ring on OK";
    auto cancel = view.button_area(1);
    EXPECT_NE(picture.pixel(cancel.x + 4, cancel.y + cancel.height / 2), 0x3584E4u);
    view.key(KeyCode::Tab, 0);
    EXPECT_EQ(view.paint().pixel(cancel.x + 4, cancel.y + cancel.height / 2), 0x3584E4u) << "Tab moves the ring";
    for (Icon icon : { Icon::Information, Icon::Warning, Icon::Question })
        EXPECT_NE(paint_icon(icon, 48, 0xF6F5F4), paint_icon(Icon::Error, 48, 0xF6F5F4));
}
