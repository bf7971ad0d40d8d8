#pragma once

// What the installer's long operations show in the wizard: the status line
// and the two bars (overall and step). The wizard sets where they go; with
// no wizard (tests, the uninstall run) they go nowhere.

#include <functional>
#include <string>

namespace modProgress {

struct Display {
    std::function<void(std::string const&)> status; // SetStatus: events run around it
    std::function<void(double)> overall;            // picOverall, 0 to 1
    std::function<void(double)> step;               // picStatus, 0 to 1
    std::function<void()> hide_step;                // picStatus hidden
};
void SetProgressDisplay(Display);

void SetStatus(std::string const& text);
void DrawOverall(double fraction);
void DrawStep(double fraction);
void HideStepBar();

}
