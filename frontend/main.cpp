// Parvik, the student front end.

#include "frontend/modMain.h"
#include "frontend/modThemes.h"
#include "platform/browser/WebView.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cstdio>

int main(int argc, char** argv)
{
    platform::browser::prepare_user_folders();
    if (auto started = platform::ui::initialize(argc, argv); started.is_error()) {
        std::fprintf(stderr,
            "Parvik: δεν βρέθηκε οθόνη για να ανοίξει το παράθυρο (%s).\n"
            "Parvik: no display to open the window on (%s); set DISPLAY.\n",
            started.error().message.c_str(), started.error().message.c_str());
        return 1;
    }
    platform::ui::set_default_title(
        platform::sys::replace_ignoring_case(modThemes::kApplicationTitle, "<br>", " "));
    // Ended without static destructors: the browser's threads may still run
    // (its page process is started before the start-up's checks).
    platform::ui::end_program(modMain::Main());
}
