#pragma once

// Every message box, input box and folder picker of the kit goes through
// show_dialog, so that tests can replace the real dialogs with a script that
// answers and records them.

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct DialogRequest {
    enum class Kind { Message, Input, Folder };
    Kind kind = Kind::Message;
    std::string text;          // message, or the prompt of an input box
    std::string title;         // empty: the program's default title
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    std::string default_value; // input box: the text it starts with
    Answer default_button = Answer::None; // message box: the button Return presses (None: the first)
};

struct DialogResult {
    Answer answer = Answer::None;
    std::string value;         // input box text, or the chosen folder ("" on cancel)
};

DialogResult show_dialog(DialogRequest const&);

Answer message_box(std::string const& text, std::string const& title = {}, Icon = Icon::None, Buttons = Buttons::Ok,
    Answer default_button = Answer::None);

// A message box's buttons for each choice, in their order, with their captions.
struct DialogButton {
    char const* caption;
    Answer answer;
};
std::vector<DialogButton> button_choices(Buttons);
// What closing a message box (Esc, the window's close button) answers.
Answer answer_on_close(Buttons);

// The title a box gets when its caller gives none (the program's name).
void set_default_title(std::string title);

// Tests: every dialog goes to the script instead of the screen. An empty
// function puts the real dialogs back.
using DialogScript = std::function<DialogResult(DialogRequest const&)>;
void set_dialog_script(DialogScript);

}
