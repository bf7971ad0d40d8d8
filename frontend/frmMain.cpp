#include "frontend/frmMain.h"

#include "art/frontend/FrontendArt.h"
#include "common/modGeneral.h"
#include "frontend/modCreate.h"
#include "frontend/modGames.h"
#include "frontend/modMain.h"
#include "frontend/modThemes.h"
#include "platform/browser/ShellOpen.h"
#include "platform/browser/WebView.h"
#include "platform/ui/Application.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

#include <span>
#include <thread>

namespace {

// Lets the window's events run for a while (the classic Sleep + DoEvents).
void wait_with_events(std::chrono::milliseconds duration)
{
    auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        platform::ui::do_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}

frmMain::frmMain()
    : m_form(std::make_unique<platform::ui::Form>(platform::ui::BorderStyle::FixedSingle))
{
    m_form->set_caption(kCaption);
    auto const& icon = art::frontend::appIcon;
    m_form->set_icon(platform::Raster(icon.width, icon.height,
        std::span(icon.pixels, size_t(icon.width) * size_t(icon.height))));
    m_form->resize(1024, 768);
    m_command1 = std::make_unique<platform::ui::CommandButton>(*m_form, 0, 0, 80, 24, "Cancel");
    m_command1->on_click([this] { Command1_Click(); });
    m_form->set_cancel_button(m_command1.get());
    // Closing the window ends the program like Esc does.
    m_form->on_unload([] { platform::ui::end_program(0); });
}

frmMain::~frmMain() = default;

void frmMain::Show()
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load(); // shows the window once the page's load has begun
        return;
    }
    Present();
}

void frmMain::Present()
{
    m_form->show();
    if (m_borderless)
        m_form->maximize();
    m_form->activate();
}

void frmMain::Prepare()
{
    if (m_wb)
        return;
    // The page sees the theme folder and no other file of the machine.
    auto view = platform::browser::WebView::create(*m_form, modMain::ThemeFolder);
    if (view.is_error())
        return;
    m_wb = view.release_value();
    m_wb->set_visible(false);
    (void)m_wb->navigate_blank(modMain::ThemeFolder);
}

void frmMain::Form_Load()
{
    // 1. The cancel button lives out of sight; Esc still reaches it.
    m_command1->move(-1000, m_command1->top());

    // 2-3. Sizing by the screen.
    auto screen = platform::ui::screen_size();
    m_borderless = modThemes::fWindowKindFor(screen.width, screen.height) == modThemes::WindowKind::Borderless;
    if (m_borderless) {
        m_form->set_border_style(platform::ui::BorderStyle::None);
        m_form->set_caption("");
        m_form->set_bounds(0, 0, screen.width, screen.height);
    } else {
        // The form's size is its inner area: exactly 1024 x 768, the frame
        // and caption around it.
        m_form->resize(1024, 768);
        m_form->center_on_screen();
    }

    Prepare();
    if (!m_wb) {
        // Without a browser there is no page and nothing to click.
        platform::ui::message_box("Δεν ήταν δυνατή η εμφάνιση της σελίδας του προγράμματος.", "Σφάλμα",
            platform::ui::Icon::Error);
        platform::ui::end_program(1);
    }

    // 4.-10. The page from the template, finished for this window, loaded
    // with the theme's folder as its base in one load (a blank page written
    // afterwards would cost a second round trip to the page process). The
    // empty page of Prepare is not waited for: while the page process is
    // still starting this load replaces it, so the page is the process's
    // first load, and the view never takes the empty page's end for this
    // load's.
    std::string page = modThemes::LoadTemplate("main.tpl");
    page = modThemes::FinishPage(std::move(page), modMain::CommercialBlock, modMain::ThemeFolder, screen.width,
        screen.height);
    // 11. Bound before the page arrives. The view loads nothing from the
    // network from the moment it exists, so there is no separate offline
    // switch.
    m_wb->on_click([this](platform::browser::Click const& click) { HTML_Click(click); });
    m_wb->set_context_menu(platform::browser::ContextMenu::Refused);
    (void)m_wb->navigate_to_page(page, modMain::ThemeFolder);
    // The window shows while the page loads, so that the page is painted as
    // it arrives: a hidden view paints nothing, and showing it afterwards
    // would cost a whole frame of the page process.
    m_wb->set_visible(true);
    Present();
    m_wb->wait_until_ready(kReadyWait);

    // 12.
    PushSiteList();
}

void frmMain::PushSiteList()
{
    modGeneral::fWriteTextFile(modMain::ApacheFolder + "htdocs/domains.txt", modThemes::fDomainsText(modMain::SiteList));
    if (!m_wb)
        return;
    (void)m_wb->set_value("urls", modThemes::fSiteListValue(modMain::SiteList));
    (void)m_wb->click("load-urls");
}

void frmMain::HTML_Click(platform::browser::Click const& click)
{
    if (!click.name)
        return;
    std::string const& name = *click.name;
    if (name == "exit") {
        platform::ui::end_program(0);
    } else if (name == "visit") {
        (void)platform::shell_open(click.rel, platform::ui::ShowCommand::Maximized);
    } else if (name == "goto") {
        (void)platform::shell_open("http://" + click.inner_html, platform::ui::ShowCommand::Maximized);
        wait_with_events(std::chrono::milliseconds(1000));
        platform::ui::end_program(0);
    } else if (name == "create") {
        CreateStudentSite(*this);
    } else if (name == "run") {
        if (click.rel.empty())
            return;
        if (modGames::LaunchGame(click.rel, WindowId()))
            Minimize();
        else
            platform::ui::message_box("Δεν ήταν δυνατή η εκκίνηση του παιχνιδιού", "Σφάλμα εκκίνησης εφαρμογής",
                platform::ui::Icon::Error);
    }
}

void frmMain::Command1_Click()
{
    platform::ui::end_program(0);
}

void frmMain::Minimize()
{
    m_form->minimize();
}

uint64_t frmMain::WindowId()
{
    return m_form->x11_id();
}
