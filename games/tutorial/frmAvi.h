#pragma once

// The black full-screen tutorial window: topmost, borderless, not in the task
// bar, with the player, the close picture at the top right and an out-of-sight
// cancel button so Esc closes it. Closing it clears aviShowing.

#include "games/tutorial/AviPlayer.h"
#include "games/shell/GameTable.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"

#include <memory>
#include <string>

namespace shell {

class frmAvi {
public:
    explicit frmAvi(GameInfo const&);
    ~frmAvi();

    // The load, in two halves so that the black window is on screen before
    // the media framework is asked for a player: the window set up and shown,
    // then the player made and placed in it.
    void myFormLoad();
    void load_player();
    // Shows and starts the video file.
    void SetFile(std::string const& path);
    // Closes the window (picClose, cmdCancel, Esc).
    void Unload();

    bool is_loaded() const { return m_form.is_loaded(); }
    platform::ui::Form& form() { return m_form; }

private:
    void myWmp_StatusChange();

    GameInfo const& m_game;
    platform::ui::Form m_form;
    platform::ui::CommandButton cmdCancel;
    platform::ui::PictureBox picClose;
    std::unique_ptr<AviPlayer> myWmp;
    int m_last_state = -1;
};

}
