// Boxes of a game: shown by a small program of the kit's own (morvane-box
// beside the game), so that a game that prints no text never loads the
// font libraries a box needs. The game's windows go on painting and ticking
// meanwhile but take no input, as under a modal box.

#include "platform/sys/Process.h"
#include "platform/ui/base/DialogNative.h"
#include "platform/ui/x11/Internal.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform::ui {

void prepare_dialog() { } // the box's program reads its own theme

DialogResult show_native_dialog(DialogRequest const& request)
{
    DialogResult result;
    result.answer = answer_on_close(request.buttons);
    // Input boxes and folder pickers: no game asks for one.
    if (request.kind != DialogRequest::Kind::Message) {
        result.answer = Answer::Cancel;
        return result;
    }
    std::vector<std::string> argv { platform::sys::program_folder() + "morvane-box", title_of(request), request.text,
        std::to_string(int(request.icon)), std::to_string(int(request.buttons)),
        std::to_string(int(request.default_button)) };
    auto pid = platform::sys::spawn(argv);
    if (pid.is_error())
        return result;
    auto& c = connection();
    int const watch = int(syscall(SYS_pidfd_open, pid.value(), 0));
    // Without a descriptor for the child, a timer wakes the wait.
    Timer poll_child(watch >= 0 ? 0 : 50);
    poll_child.on_tick([] { });
    poll_child.set_enabled(true);
    ++c.modal;
    std::optional<int> status;
    for (;;) {
        auto ended = platform::sys::wait_for(pid.value(), std::chrono::milliseconds(0));
        if (ended.is_error())
            break;
        if ((status = ended.value()))
            break;
        wait_and_dispatch(watch);
    }
    --c.modal;
    if (watch >= 0)
        close(watch);
    if (status && *status >= int(Answer::Ok) && *status <= int(Answer::No))
        result.answer = Answer(*status);
    return result;
}

}
