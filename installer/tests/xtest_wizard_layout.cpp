// The wizard's pages on a real display: every control, and every label's
// whole text, lies inside the window and inside the place laid out for it,
// and nothing covers another; the domain row and the overall bar's label.

#include "installer/frmMain.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace platform::ui;

std::string describe(Control const& control)
{
    std::ostringstream out;
    auto b = control.bounds(), s = control.shown_bounds();
    if (auto const* label = dynamic_cast<Label const*>(&control))
        out << "label \"" << label->text() << "\" ";
    else if (auto const* button = dynamic_cast<CommandButton const*>(&control))
        out << "button \"" << button->caption() << "\" ";
    out << "at " << b.x << "," << b.y << " " << b.width << "x" << b.height << " shows " << s.x << "," << s.y << " "
        << s.width << "x" << s.height;
    return out.str();
}

class WizardLayout : public testsupport::WindowTest, public testing::WithParamInterface<int> { };
class WizardWindow : public testsupport::WindowTest { };

template<typename T>
std::vector<T*> of_kind(Frame const& page)
{
    std::vector<T*> found;
    for (auto* control : page.members())
        if (auto* one = dynamic_cast<T*>(control))
            found.push_back(one);
    return found;
}

Label* labelled(Frame const& page, std::string const& text)
{
    for (auto* label : of_kind<Label>(page))
        if (label->text() == text)
            return label;
    return nullptr;
}

}

TEST_P(WizardLayout, EveryControlIsWholeInsideTheWindow)
{
    testsupport::TestFolder root(testsupport::TestFolder::Root::Yes);
    int const step = GetParam();
    frmMain window;
    auto& model = window.model();
    model.VisiblePage = step;
    // Every part of each page that can show: the DHCP group with an address,
    // the run's longest status line, the last page's button.
    model.DhcpGroupVisible = true;
    model.DhcpAddress = "192.168.100.200";
    model.NextVisible = step != 5 && step != 7;
    model.CancelCaption = step == 7 ? "Ολοκλήρωση" : "Άκυρο";
    window.refresh();
    if (step == 5) {
        window.SetStatus("Προσθήκη δεύτερης IP διεύθυνσης (192.168.100.200)");
        window.DrawBars(0.8, 0.5);
    }
    show_and_wait(window.form());

    Rect const inside { 0, 0, frmMain::kWidth, frmMain::kHeight };
    std::vector<Control const*> shown;
    for (auto* control : window.page(step).members())
        if (control->is_visible())
            shown.push_back(control);
    for (auto* button : window.buttons())
        if (button->is_visible())
            shown.push_back(button);
    ASSERT_GT(shown.size(), 2u);
    for (auto const* control : shown) {
        Rect const s = control->shown_bounds();
        EXPECT_TRUE(inside.contains(s)) << describe(*control) << ": outside the window";
        EXPECT_TRUE(control->bounds().contains(s)) << describe(*control) << ": larger than its place";
    }
    // Nothing covers another (group boxes hold theirs).
    auto overlap = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (!dynamic_cast<Frame const*>(shown[i]) && !dynamic_cast<Frame const*>(shown[j]))
                EXPECT_FALSE(overlap(shown[i]->shown_bounds(), shown[j]->shown_bounds()))
                    << describe(*shown[i]) << " and " << describe(*shown[j]);
}

INSTANTIATE_TEST_SUITE_P(Pages, WizardLayout, testing::Range(1, 8),
    [](auto const& info) { return "Page" + std::to_string(info.param); });

TEST_F(WizardWindow, DomainReadsAsOneLineAndTheOverallLabelSaysWhatIsTrue)
{
    testsupport::TestFolder root(testsupport::TestFolder::Root::Yes);
    frmMain window;
    show_and_wait(window.form());

    auto& domain_page = window.page(6);
    Label* www = labelled(domain_page, "www.");
    Label* gr = labelled(domain_page, ".gr");
    auto boxes = of_kind<TextBox>(domain_page);
    ASSERT_TRUE(www && gr);
    ASSERT_EQ(boxes.size(), 1u);
    Rect const a = www->shown_bounds(), box = boxes[0]->shown_bounds(), b = gr->shown_bounds();
    EXPECT_LE(a.x + a.width, box.x);
    EXPECT_LE(box.x + box.width, b.x);
    int const middle = box.y + box.height / 2;
    for (Rect r : { a, b })
        EXPECT_NEAR(r.y + r.height / 2, middle, 2) << "beside the entry, not above it";

    auto& progress_page = window.page(5);
    window.DrawBars(0.8, 0.5);
    EXPECT_FALSE(labelled(progress_page, "Ολοκληρώθηκε")) << "not while the bar is at 80 %";
    EXPECT_TRUE(labelled(progress_page, "Συνολική πρόοδος"));
    window.DrawBars(1.0, -1);
    EXPECT_TRUE(labelled(progress_page, "Ολοκληρώθηκε"));
}
