#include "installer/modProgress.h"

namespace modProgress {

static Display display;

void SetProgressDisplay(Display d) { display = std::move(d); }

void SetStatus(std::string const& text)
{
    if (display.status)
        display.status(text);
}

void DrawOverall(double fraction)
{
    if (display.overall)
        display.overall(fraction);
}

void DrawStep(double fraction)
{
    if (display.step)
        display.step(fraction);
}

void HideStepBar()
{
    if (display.hide_step)
        display.hide_step();
}

}
