#include "common/frmSplashMsg.h"

#include "art/frontend/FrontendArt.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Screen.h"

#include <span>

using namespace platform::ui;

namespace {

std::unique_ptr<frmSplashMsg>& loaded()
{
    static std::unique_ptr<frmSplashMsg> form;
    return form;
}

}

Point fSplashPosition(Rect const& workArea, int width, int height)
{
    return { workArea.x + (workArea.width - width) / 2, workArea.y + (workArea.height - height) / 2 };
}

frmSplashMsg::frmSplashMsg()
    : m_form(BorderStyle::None)
    , m_shpFrame(m_form, 0, 0, kWidth, kHeight)
    , m_lblPanel(m_form, 8, 8, 425, 57)
    , m_Label1(m_form, 16, 32, 409, 17, "Label1")
{
    m_form.set_caption("Παρακαλώ περιμένετε...");
    auto const& icon = art::frontend::appIcon;
    m_form.set_icon(platform::Raster(icon.width, icon.height,
        std::span(icon.pixels, size_t(icon.width) * size_t(icon.height))));
    m_form.resize(kWidth, kHeight);
    m_shpFrame.set_back_style(BackStyle::Transparent);
    m_shpFrame.set_border(LabelBorder::FixedSingle);
    m_lblPanel.set_back_style(BackStyle::Transparent);
    m_lblPanel.set_border(LabelBorder::FixedSingle);
    m_Label1.set_back_style(BackStyle::Transparent);
    m_Label1.set_alignment(Alignment::Center);
    m_Label1.set_word_wrap(false);
    Form_Load();
}

void frmSplashMsg::Form_Load()
{
    // The outline covers the whole inner area; the window sits in the middle
    // of the free part of the screen.
    m_shpFrame.set_bounds(0, 0, m_form.width(), m_form.height());
    Point at = fSplashPosition(screen_work_area(), m_form.width(), m_form.height());
    m_form.move(at.x, at.y);
}

frmSplashMsg* SplashMsgIfLoaded()
{
    return loaded().get();
}

void ShowSplashMessage(std::string const& text)
{
    if (!is_initialized())
        return; // no display: nothing to show, the work goes on
    do_events();
    if (!loaded())
        loaded() = std::make_unique<frmSplashMsg>();
    loaded()->Label1().set_text(text);
    loaded()->form().show();
    do_events();
}

void UnloadSplashMessage()
{
    if (auto& form = loaded()) {
        form->form().unload();
        form.reset();
    }
    do_events();
}

void ShowSplash(std::string const& text, bool hide)
{
    ShowSplashMessage(text);
    if (hide)
        UnloadSplashMessage();
}
