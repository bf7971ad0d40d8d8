#include "games/tutorial/frmAvi.h"
#include "games/shell/ArtPicture.h"
#include "games/tutorial/Tutorial.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"

#include "art/shell/ShellArt.h"

namespace shell {

using namespace platform::ui;

constexpr int close_size = 21;
constexpr int cancel_size = 25;
// The player's play states that hold the last frame.
constexpr int play_state_stopped = 1;
constexpr int play_state_media_ended = 8;


frmAvi::frmAvi(GameInfo const& game)
    : m_game(game)
    , m_form(BorderStyle::None)
    , cmdCancel(m_form, 0, 0, cancel_size, cancel_size) // out of sight: no caption
    , picClose(m_form, 0, 0, close_size, close_size, 0)
{
    m_form.set_native_container(NativeContainer::Fixed);
    m_form.set_cancel_button(&cmdCancel);
    cmdCancel.on_click([this] { Unload(); });
    picClose.on_click([this] { Unload(); });
    picClose.set_tooltip("Κλείσιμο");
    picClose.set_image(raster_from_art(art::shell::picClose));
    m_form.on_unload([this] {
        // The video stops with the window.
        myWmp.reset();
        release_unused_memory();
        aviShowing = false;
    });
}

frmAvi::~frmAvi() = default;

static void report(platform::Error const& error)
{
    message_box(load_avi_error(error.code, error.message));
}

void frmAvi::myFormLoad()
{
    m_form.set_caption("Videos");
    m_form.set_background(0x000000);
    m_form.set_skip_taskbar(true);
    cmdCancel.move(-cmdCancel.width() - 10, -cmdCancel.height() - 10);
    Size screen = screen_size();
    picClose.move(screen.width - picClose.width(), 0);
    m_form.set_topmost(true);
    m_form.set_bounds(0, 0, screen.width, screen.height);
    m_form.show();
    m_form.activate();
}

void frmAvi::load_player()
{
    Size screen = screen_size();
    auto player = create_avi_player(m_form);
    if (player.is_error()) {
        report(player.error());
        return;
    }
    myWmp = player.release_value();
    myWmp->on_status_change([this] { myWmp_StatusChange(); });
    auto place = player_place_on_load(screen.width, m_game.player_width);
    myWmp->set_left(place.left);
    myWmp->set_top(place.top);
    myWmp->set_autoStart(false);
    myWmp->set_balance(0);
    myWmp->set_mute(false);
    myWmp->set_volume(75);
    myWmp->set_stretchToFit(false);
    myWmp->set_uiMode("full");
    myWmp->set_width(m_game.player_width);
    myWmp->set_height(m_game.player_height);
}

void frmAvi::SetFile(std::string const& path)
{
    if (!myWmp) {
        report({ 91, "the player was not created" });
        return;
    }
    auto place = player_place_on_play({ myWmp->left(), myWmp->top() }, screen_size().height, m_form.height(),
        m_game.player_height);
    myWmp->set_left(place.left);
    myWmp->set_top(place.top);
    myWmp->set_autoStart(true);
    myWmp->set_visible(true);
    auto opened = myWmp->set_url(path);
    // The file opens while window events run: a window closed meanwhile was
    // the user's choice, not a failure to report.
    if (opened.is_error() && m_form.is_loaded())
        report(opened.error());
}

void frmAvi::myWmp_StatusChange()
{
    if (!myWmp)
        return;
    int state = myWmp->playState();
    // Once per change into stopped or ended: seeking may report the same
    // state again, which must not seek again.
    bool changed = state != m_last_state;
    m_last_state = state;
    if (!changed)
        return;
    if (state == play_state_stopped || state == play_state_media_ended) {
        if (auto duration = myWmp->current_item_duration())
            myWmp->set_current_position(*duration);
    }
}

void frmAvi::Unload()
{
    if (!m_form.is_loaded())
        return;
    m_form.unload();
}

}
