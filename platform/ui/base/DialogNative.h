#pragma once

// What each window back end supplies behind show_dialog: the real box. The
// script, the default title and the no-display answer are shared.

#include "platform/ui/Dialogs.h"

namespace platform::ui {

// The request's title, or the program's default title when it has none.
std::string title_of(DialogRequest const&);

// Runs before any box, scripted or real (the GTK toolkit reads a theme it
// put off, so a box looks as it always does).
void prepare_dialog();

// Shows the box on the display (initialize() has succeeded) and waits for it.
DialogResult show_native_dialog(DialogRequest const&);

}
