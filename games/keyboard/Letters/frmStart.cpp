#include "platform/sys/Process.h"
#include "games/shell/ArtPicture.h"
#include "games/keyboard/Letters/frmStart.h"
#include "art/letters/LettersArt.h"
#include "games/keyboard/Letters/GameClass.h"
#include "games/keyboard/Letters/GameDeclares.h"
#include "games/keyboard/Letters/StartMenu.h"
#include "games/shell/CommandLine.h"
#include "games/shell/GameShell.h"
#include "platform/sys/Process.h"
#include "platform/media/SoundDevices.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/SingleInstance.h"

#include <optional>

namespace letters {

using namespace platform::ui;

constexpr platform::Color pointer_key = 0xFF00FF;

frmStart::frmStart()
    : m_form(BorderStyle::FixedDialog)
    , Picture1(m_form, 0, 0, 679, 634)
    , Picture2(m_form, 0, 0, 679, 634)
    , Picture3(m_form, 0, 0, 679, 634)
    , Timer1(notice_ms)
    , Command2(m_form, 888, 528, 73, 25, "Κλείσιμο")
{
    m_form.set_caption("Πληκτρολόγιο");
    m_form.resize(start_inner_width, start_inner_height);
    m_form.center_on_screen();
    Picture2.set_visible(false);
    auto add_label = [&](HotSpot const& a, int number) {
        auto label = std::make_unique<Label>(m_form, a.left, a.top, a.width, a.height);
        label->set_back_style(BackStyle::Transparent);
        label->on_click([this, number] { Label_Click(number); });
        Labels.push_back(std::move(label));
    };
    for (size_t i = 0; i < letter_set_choices.size(); ++i)
        add_label(letter_set_choices[i].area, int(i) + 1);
    for (size_t i = 0; i < speed_choices.size(); ++i) {
        add_label(speed_choices[i].area, int(i) + 13);
        Labels.back()->set_visible(false);
    }
    Picture3.on_click([this] { Picture3_Click(); });
    Timer1.on_tick([this] { Timer1_Timer(); });
    m_form.set_cancel_button(&Command2);
    Command2.on_click([this] { Command2_Click(); });
}

frmStart::~frmStart() = default;

void frmStart::load_pictures()
{
    Picture1.set_image(shell::raster_from_art(art::letters::Picture1));
    Picture2.set_image(shell::raster_from_art(art::letters::Picture2));
    Picture3.set_image(shell::raster_from_art(art::letters::Picture3));
    auto pointer = shell::raster_from_art(art::letters::pointer);
    for (auto& label : Labels)
        set_mouse_icon(*label, pointer, pointer_key, 3, 2);
}

void frmStart::Form_Load(int argc, char** argv)
{
    // 1. Sound test.
    if (platform::media::sound_output_devices() <= 0) {
        message_box(std::string(no_sound_text), std::string(no_sound_title), Icon::Information);
        SoundOn = false;
    } else {
        SoundOn = true;
    }
    // 2 and 3. The command line, then one copy per user.
    std::string arguments = shell::argument_text(argc, argv);
    static std::optional<SingleInstance> instance;
    if (auto lock = SingleInstance::acquire("Letters"); !lock.is_error()) {
        instance.emplace(lock.release_value());
        if (!instance->is_first()) {
            message_box("Το παιχνίδι εκτελείται ήδη", {}, Icon::Information);
            end_program(0);
        }
    }
    // 4. The launcher's window.
    parentHWND = shell::parse_run_command_line(arguments);
    // 5. The data files.
    if (!missing_data_files(platform::sys::program_folder()).empty()) {
        message_box(std::string(missing_files_text), std::string(missing_files_title), Icon::Error);
        end_program(1);
    }
    // 6. The letter-set menu. Its pictures are made only now: the boxes
    // before it (no sound, missing files) show the sooner.
    load_pictures();
    Picture3.set_visible(false);
    m_form.show();
    m_form.activate();
}

void frmStart::Label_Click(int number)
{
    if (number >= 1 && number <= 12) {
        auto const& choice = letter_set_choices[size_t(number - 1)];
        if (!Picture1.is_visible())
            return;
        myChars = choice.myChars;
        checkCapsLock = choice.checkCapsLock;
        Picture1.set_visible(false);
        for (int i = 0; i < 12; ++i)
            Labels[size_t(i)]->set_visible(false);
        if (choice.shows_notice) {
            Picture3.set_visible(true);
            Timer1.set_enabled(true);
        } else {
            Picture2.set_visible(true);
            for (int i = 12; i < 15; ++i)
                Labels[size_t(i)]->set_visible(true);
        }
        return;
    }
    if (number >= 13 && number <= 15 && Picture2.is_visible()) {
        m_form.hide();
        // The menu pictures are not seen again: their memory goes back.
        for (auto* picture : { &Picture1, &Picture2, &Picture3 })
            picture->resize(0, 0);
        release_unused_memory();
        FramePause = speed_choices[size_t(number - 13)].FramePause;
        if (!m_game)
            m_game = std::make_unique<GameClass>();
        m_game->StartGame(myChars, checkCapsLock);
        m_form.unload();
    }
}

void frmStart::Picture3_Click()
{
    // Timer1 keeps running; its tick then changes nothing visible.
    Picture3.set_visible(false);
    Picture2.set_visible(true);
    for (int i = 12; i < 15; ++i)
        Labels[size_t(i)]->set_visible(true);
}

void frmStart::Timer1_Timer()
{
    Timer1.set_enabled(false);
    Picture3_Click();
}

void frmStart::Command2_Click()
{
    // The pupil who closes the menu goes back to the front end.
    shell::exit_action(parentHWND);
}

}
