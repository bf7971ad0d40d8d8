#pragma once

// The front end's one window: the themed HTML page in the embedded browser
// WB, the hidden cancel button Command1 (Esc ends the program) and the
// commands the page's elements name ("exit", "visit", "goto", "create",
// "run").

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::ui {
class Form;
class CommandButton;
}
namespace platform::browser {
class WebView;
struct Click;
}

class frmMain {
public:
    frmMain();
    ~frmMain();
    frmMain(frmMain const&) = delete;
    frmMain& operator=(frmMain const&) = delete;

    // Makes the browser in the still hidden window and starts its page
    // process on an empty page in modMain::ThemeFolder, so that the load
    // event finds it ready. Shows nothing; a failure is left to the load event.
    void Prepare();

    // The load event on the first call (sizing, the page built and written,
    // the window shown as soon as the page's load has begun, the site list
    // handed over once it is loaded); later calls show the window.
    void Show();

    // Writes domains.txt from modMain::SiteList and hands the list to the page
    // (the "urls" value, then a click on "load-urls").
    void PushSiteList();

    // The game launcher's hand-over: the window goes to the task bar while a
    // game runs, and the game brings it back by its X11 id.
    void Minimize();
    uint64_t WindowId();

    // The window and its page (the page exists once Show has run).
    platform::ui::Form& Form() { return *m_form; }
    platform::browser::WebView* WB() { return m_wb.get(); }

    // How long the load event waits for the browser (each of its two waits).
    static constexpr std::chrono::milliseconds kReadyWait { 3000 };
    static constexpr char kCaption[] = "Morvane Quintral!";

private:
    void Form_Load();
    void Present(); // shown, maximised when borderless, activated
    void HTML_Click(platform::browser::Click const&);
    void Command1_Click();

    std::unique_ptr<platform::ui::Form> m_form;
    std::unique_ptr<platform::ui::CommandButton> m_command1;
    std::unique_ptr<platform::browser::WebView> m_wb;
    bool m_loaded = false;
    bool m_borderless = false;
};
