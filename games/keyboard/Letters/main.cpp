#include "games/keyboard/Letters/frmStart.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace platform::ui;
    if (auto started = initialize(argc, argv, Graphics::CairoOnly); started.is_error()) {
        std::fprintf(stderr,
            "Letters: Δεν βρέθηκε οθόνη για το παιχνίδι (δεν υπάρχει σύνδεση με τον X server).\n"
            "Letters: no display to play on: %s\n",
            started.error().message.c_str());
        return 1;
    }
    set_default_title("Letters");
    letters::frmStart start;
    start.Form_Load(argc, argv);
    run();
    return 0;
}
