// The tutorial player, started by a game before play:
//
//   tutorial <game program> <video file>
//
// It shows the game's black full-screen video window and plays the video in
// it until the pupil closes the window (close picture or Esc), then ends.
// When there is no video to play (no player, no file) the window stays until
// it is closed, and the game is told at once to start under it (see
// games/shell/TutorialMessage.h). It ends with the game at the latest.

#include "games/shell/GameTable.h"
#include "games/shell/TutorialMessage.h"
#include "games/tutorial/Tutorial.h"
#include "games/tutorial/frmAvi.h"
#include "games/tutorial/frmAviTest.h"
#include "platform/media/MediaPlayer.h"
#include "platform/sys/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

bool file_exists(std::string const& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The game may start now, under the black window.
void tell_game_to_go(uint64_t window)
{
    std::fputs(shell::tutorial_go_message(window).c_str(), stdout);
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    using namespace platform::ui;
    auto const* game = argc == 3 ? shell::find_game(argv[1]) : nullptr;
    if (!game || game->video.empty()) {
        std::fprintf(stderr, "usage: tutorial <game program> <video file>\n");
        return 2;
    }
    platform::sys::end_with_parent();
    // The first window is the black one, drawn by the kit alone.
    load_theme_after_first_frame();
    if (auto started = initialize(argc, argv, Graphics::CairoOnly); started.is_error()) {
        std::fprintf(stderr, "tutorial: no display: %s\n", started.error().message.c_str());
        return 1;
    }
    // Its boxes carry the game's name, as the game's own do.
    set_default_title(std::string(game->program));
    // The black window first: the probe and the player wait on the media
    // framework's start, which must not hold up what the pupil sees.
    shell::aviShowing = true;
    shell::frmAvi avi(*game);
    avi.myFormLoad();
    // The media framework starts on a thread of its own once the window is
    // drawn: started earlier, its start and the toolkit's contend for the
    // same type-system locks and hold up the first frame.
    bool drawn = false;
    avi.form().after_first_frame([&drawn] {
        drawn = true;
        platform::media::MediaPlayer::prepare();
    });
    while (!drawn && shell::aviShowing)
        wait_for_events();
    if (!shell::aviShowing)
        end_program(0);
    {
        shell::frmAviTest probe;
        probe.Form_Load();
        probe.Form_Unload();
    }
    release_unused_memory();
    avi.load_player();
    std::string const video = argv[2];
    if (shell::aviPlayerOK && file_exists(video))
        avi.SetFile(video);
    else
        tell_game_to_go(avi.is_loaded() ? avi.form().x11_id() : 0);
    while (shell::aviShowing)
        wait_for_events();
    end_program(0);
}
