// morvane-box: shows one message box for a game and answers with the button
// pressed as its exit status, so that the game itself never loads the
// desktop toolkit. Arguments: title, text, icon, buttons, default button
// (the numbers of platform/ui/Dialogs.h).

#include "platform/sys/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
    if (initialize(argc, argv, Graphics::CairoOnly).is_error())
        return 0;
    auto answer = message_box(argv[2], argv[1], Icon(number(argv[3], int(Icon::Question))),
        Buttons(number(argv[4], int(Buttons::AbortRetryIgnore))), Answer(number(argv[5], int(Answer::No))));
    return int(answer);
}
