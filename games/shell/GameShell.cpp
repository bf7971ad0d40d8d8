#include "games/shell/GameShell.h"
#include "games/shell/CommandLine.h"
#include "games/shell/TutorialProcess.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Events.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SingleInstance.h"
#include "platform/sys/Process.h"

#include <cstdio>

namespace shell {

frmGame::frmGame(GameInfo const& game)
    : m_game(game)
    , m_form(platform::ui::BorderStyle::None)
    , Command1(m_form, -100, -100, 25, 25) // never seen: no caption
{
    m_form.set_caption(std::string(game.caption));
    m_form.set_cancel_button(&Command1);
    Command1.on_click([this] { Command1_Click(); });
}

frmGame::~frmGame() = default;

void frmGame::Command1_Click() { exit_action(parentHWND); }

void frmGame::size_window()
{
    // The window is the main picture box.
    auto& picture = main_picture();
    picture.move(0, 0);
    m_form.resize(picture.width(), picture.height());
    m_form.center_on_screen();
}

platform::ui::ShowCommand launcher_show_command(int screen_width, int screen_height)
{
    if (screen_width <= 1024 || screen_height <= 768)
        return platform::ui::ShowCommand::Maximized;
    return platform::ui::ShowCommand::Normal;
}

void exit_action(int32_t parentHWND)
{
    if (parentHWND > 0) {
        auto screen = platform::ui::screen_size();
        // Nothing is reported back: a launcher that has gone is no reason to stay.
        (void)platform::ui::show_foreign_window(uint64_t(parentHWND), launcher_show_command(screen.width, screen.height));
    }
    platform::ui::end_program(0);
}

int run_game(int argc, char** argv, GameInfo const& game, std::function<std::unique_ptr<frmGame>()> const& make_game)
{
    using namespace platform::ui;
    // 1. Single instance, held until the process ends. Taken before the
    // display, so that a first copy starts its tutorial at once.
    static std::optional<SingleInstance> instance;
    bool first = true;
    if (auto lock = SingleInstance::acquire(std::string(game.program)); !lock.is_error()) {
        instance.emplace(lock.release_value());
        first = instance->is_first();
    }

    // The tutorial program beside the games shows the video in a process of
    // its own (the game never loads the video libraries); its black window is
    // the first on screen, and it starts while the game starts the toolkit
    // and makes its windows.
    std::unique_ptr<TutorialProcess> tutorial;
    if (first && !game.video.empty()) {
        std::string folder = platform::sys::program_folder();
        tutorial = TutorialProcess::start(folder + "tutorial", game, folder + "videos/" + std::string(game.video));
    }

    // The game's first window is drawn by the shell alone.
    if (!game.video.empty())
        load_theme_after_first_frame();
    if (auto started = initialize(argc, argv, Graphics::CairoOnly); started.is_error()) {
        std::fprintf(stderr,
            "%s: Δεν βρέθηκε οθόνη για το παιχνίδι (δεν υπάρχει σύνδεση με τον X server).\n"
            "%s: no display to play on: %s\n",
            std::string(game.program).c_str(), std::string(game.program).c_str(), started.error().message.c_str());
        return 1;
    }
    // Boxes without a title of their own carry the program's name.
    set_default_title(std::string(game.program));
    if (!first) {
        message_box("Το παιχνίδι εκτελείται ήδη", {}, Icon::Information);
        end_program(0);
    }

    auto form = make_game();
    // 2. Command line.
    form->parentHWND = parse_run_command_line(argument_text(argc, argv));
    // 3. Counters.
    form->myTime = 0;
    form->reset_counters();

    // 4. Tutorial: the game waits until its window has closed, or starts at
    // once when there is no video to show (or the program could not start).
    if (tutorial)
        tutorial->wait_until_game_may_start();

    // 5. Window size.
    form->size_window();

    // 6 to 8. The game's set-up, first frame and timers.
    if (auto ready = form->set_up_game(); ready.is_error() && form->setup_failure_ends_program()) {
        std::fprintf(stderr, "%s: %s\n", std::string(game.program).c_str(), ready.error().message.c_str());
        message_box("Σφάλμα κατά την έναρξη του παιχνιδιού:\n" + ready.error().message, "Σφάλμα", Icon::Error);
        end_program(1);
    }
    form->form().show();
    // A tutorial window still open stays above the game and keeps the keyboard.
    if (tutorial && tutorial->running()) {
        auto* shown = &form->form();
        tutorial->after_game_shown([shown] { shown->activate(); });
    } else {
        form->form().activate();
    }

    run();
    return 0;
}

}
