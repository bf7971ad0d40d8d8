#include "platform/ui/Application.h"
#include "platform/ui/base/DialogNative.h"

namespace platform::ui {

static std::string s_default_title;
static DialogScript s_script;

void set_default_title(std::string title) { s_default_title = std::move(title); }
void set_dialog_script(DialogScript script) { s_script = std::move(script); }

std::string title_of(DialogRequest const& request) { return request.title.empty() ? s_default_title : request.title; }

Answer answer_on_close(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    default: return Answer::Cancel;
    }
}

// Labelled as Greek message boxes label them.
std::vector<DialogButton> button_choices(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return { { "OK", Answer::Ok } };
    case Buttons::OkCancel: return { { "OK", Answer::Ok }, { "Άκυρο", Answer::Cancel } };
    case Buttons::YesNo: return { { "Ναι", Answer::Yes }, { "Όχι", Answer::No } };
    case Buttons::YesNoCancel: return { { "Ναι", Answer::Yes }, { "Όχι", Answer::No }, { "Άκυρο", Answer::Cancel } };
    case Buttons::RetryCancel: return { { "Επανάληψη", Answer::Retry }, { "Άκυρο", Answer::Cancel } };
    case Buttons::AbortRetryIgnore:
        return { { "Τερματισμός", Answer::Abort }, { "Επανάληψη", Answer::Retry }, { "Παράβλεψη", Answer::Ignore } };
    }
    return { { "OK", Answer::Ok } };
}

DialogResult show_dialog(DialogRequest const& request)
{
    prepare_dialog();
    if (s_script)
        return s_script(request);
    if (!is_initialized()) {
        // No display: nobody can answer, so the box answers as if closed.
        DialogResult result;
        result.answer = request.kind == DialogRequest::Kind::Message ? answer_on_close(request.buttons) : Answer::Cancel;
        return result;
    }
    return show_native_dialog(request);
}

Answer message_box(std::string const& text, std::string const& title, Icon icon, Buttons buttons, Answer default_button)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::Message;
    request.text = text;
    request.title = title;
    request.icon = icon;
    request.buttons = buttons;
    request.default_button = default_button;
    return show_dialog(request).answer;
}

}
