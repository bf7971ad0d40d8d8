// A stand-in launcher window for the hand-back tests: shows a window with the
// caption given, prints its X11 id on a line of its own, and iconifies itself
// with --iconify. Runs until killed.

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (platform::ui::initialize(argc, argv).is_error())
        return 1;
    std::string caption = "Launcher";
    bool iconify = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--iconify") == 0)
            iconify = true;
        else
            caption = argv[i];
    }
    platform::ui::Form form(platform::ui::BorderStyle::Sizable);
    form.set_caption(caption);
    form.set_bounds(50, 50, 400, 300);
    form.show();
    for (int i = 0; i < 20; ++i)
        platform::ui::do_events();
    if (iconify)
        form.minimize();
    std::printf("%s\n", form.x11_id_text().c_str());
    std::fflush(stdout);
    platform::ui::run();
    return 0;
}
