#pragma once

// frmSplashMsg: the small borderless please-wait window both programs show
// while they do something slow. Loaded on first use, centred in the part of
// the screen the task bars leave free, its text replaced in place.

#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

class frmSplashMsg {
public:
    static constexpr int kWidth = 442;
    static constexpr int kHeight = 73;

    frmSplashMsg();

    platform::ui::Form& form() { return m_form; }
    platform::ui::Label& Label1() { return m_Label1; }

private:
    void Form_Load();

    platform::ui::Form m_form;
    platform::ui::Label m_shpFrame;  // the one-pixel frame round the window
    platform::ui::Label m_lblPanel;  // the sunken inner panel
    platform::ui::Label m_Label1;    // the message
};

// Where the window goes: centred in the work area (all in pixels).
platform::ui::Point fSplashPosition(platform::ui::Rect const& workArea, int width, int height);

// The loaded window, or nullptr when it is not loaded.
frmSplashMsg* SplashMsgIfLoaded();

// Lets pending events run, sets the text, shows the window (loading and
// centring it first when needed) and lets events run again so it paints.
void ShowSplashMessage(std::string const& text);
// Unloads the window, then lets events run.
void UnloadSplashMessage();

// The front end's helper: shows the text; with hide, then unloads the window
// (callers pass an empty text to hide).
void ShowSplash(std::string const& text, bool hide);
