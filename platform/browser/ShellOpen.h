#pragma once

// The desktop's "open" verb: a web address opens in the default web browser,
// a file or folder in the program the desktop associates with its type.

#include "platform/core/Error.h"
#include "platform/ui/ForeignWindow.h"

#include <string>

namespace platform {

// `target` is an address with a scheme (http://…, file://…, mailto:…), a web
// address without one ("www.…", opened as http:// when no file has that
// name) or a file path. The program opens on its own; this does not wait for it. The
// show command is a wish: the desktop's program decides how its window
// appears.
ErrorOr<void> shell_open(std::string const& target, ui::ShowCommand = ui::ShowCommand::Normal);

}
