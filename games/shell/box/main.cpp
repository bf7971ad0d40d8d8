// morvane-box: shows one message box for a game and answers with the button
// pressed as its exit status, so that the game itself never loads a desktop
// toolkit; the box is drawn on the games' own window back end. Arguments:
// title, text, icon, buttons, default button (the numbers of
// platform/ui/Dialogs.h).

#include "games/shell/box/BoxView.h"
#include "platform/sys/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char** argv)
{
    using namespace platform::ui;
    if (argc != 6) {
        std::fprintf(stderr, "usage: morvane-box TITLE TEXT ICON BUTTONS DEFAULT\n");
        return 0;
    }
    auto number = [](char const* text, int last) {
        int n = std::atoi(text);
        return n >= 0 && n <= last ? n : 0;
    };
    // Nothing of it outlives the game that asked.
    platform::sys::end_with_parent();
    if (initialize(argc, argv).is_error())
        return 0;
    morvane::box::BoxView view(argv[2], Icon(number(argv[3], int(Icon::Question))),
        Buttons(number(argv[4], int(Buttons::AbortRetryIgnore))), Answer(number(argv[5], int(Answer::No))));

    Form form(BorderStyle::FixedDialog);
    form.set_caption(argv[1]);
    form.resize(view.width(), view.height());
    form.center_on_screen();
    // Above the kit's own topmost windows (the black video window).
    form.set_topmost(true);
    PictureBox picture(form, 0, 0, view.width(), view.height());
    picture.set_image(view.paint());

    std::optional<Answer> answer;
    auto answer_with = [&](std::optional<Answer> given) {
        if (!given || answer)
            return;
        answer = given;
        quit();
    };
    auto repaint = [&] {
        picture.set_image(view.paint());
        picture.refresh();
    };
    form.on_key_down([&](KeyEvent const& key) {
        int focus = view.focus();
        answer_with(view.key(key.key_code, key.shift));
        if (!answer && view.focus() != focus)
            repaint();
    });
    picture.on_mouse_down([&](MouseEvent const& e) {
        if (e.button == MouseButton::Left && view.pointer_down(e.x, e.y))
            repaint();
    });
    picture.on_mouse_up([&](MouseEvent const& e) {
        if (e.button != MouseButton::Left)
            return;
        bool held = view.pressed() >= 0;
        answer_with(view.pointer_up(e.x, e.y));
        if (!answer && held)
            repaint();
    });
    form.on_unload([&] { answer_with(view.answer_on_close()); });

    form.show();
    form.activate();
    run();
    end_program(int(answer.value_or(view.answer_on_close())));
}
