#pragma once

// The MariaDB command-line client running an SQL script. The password never
// goes on a command line or through a shell: it is written to an option file
// of mode 0600 in a private folder (0700) that is removed when the client has
// ended, and handed over with --defaults-extra-file (which the client wants as
// its first option).

#include "platform/core/Error.h"

#include <chrono>
#include <functional>
#include <string>

namespace platform::db {

struct ClientLogin {
    std::string client;   // the client program (its launcher)
    std::string user;
    std::string password;
    std::string host;
    int port = 0;
};

// The option-file text that gives the client this password.
std::string client_option_file(std::string const& password);

// Runs the client with the script as its standard input and waits for it,
// calling `while_waiting` between short waits (the window's events run
// there). An error when the client could not start, ran longer than
// `timeout` (it is then killed) or ended with a status other than 0: the
// code is the status, the message what the client wrote to its error output.
ErrorOr<void> run_script(ClientLogin const&, std::string const& script_path,
    std::function<void()> const& while_waiting = {}, std::chrono::milliseconds timeout = std::chrono::minutes(5));

}
