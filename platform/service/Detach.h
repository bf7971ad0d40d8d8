#pragma once

// Starting a service's program detached from the caller: a new session and
// process group, standard input from /dev/null, output appended to the log,
// no descriptor of the caller's, signals at their defaults; the program is
// the child of a child that ends at once, so it never is the caller's child.

#include "platform/core/Error.h"
#include "platform/service/Instance.h"
#include "platform/service/Services.h"

#include <map>
#include <string>

namespace platform::service {

ErrorOr<Instance> launch_detached(ServiceConfig const&, std::map<std::string, std::string> const& environment,
    std::string const& log_file);

// True when a TCP connection to address:port succeeds within a short time.
bool accepts_connection(std::string const& address, int port);

}
