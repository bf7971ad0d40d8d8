#pragma once

// How a service's settings are kept in its registry key: "ImagePath" (the
// command as one command line, every argument quoted), "DisplayName",
// "Start", "ReloadCommand", "Ready" (blank-separated address:port, IPv6 in
// brackets), "WorkingDirectory", and the subkey "Environment" with one value
// per variable.

#include "platform/registry/Registry.h"
#include "platform/service/Services.h"

#include <string>
#include <vector>

namespace platform::service {

bool valid_service_name(std::string const& name);

// Arguments joined so that sys::split_command_line gives them back.
std::string join_command_line(std::vector<std::string> const& argv);

struct RecordValue {
    std::string subkey;   // "" or "\\Environment"
    std::string name;
    registry::Value value;
};
std::vector<RecordValue> record_values(ServiceConfig const&);

ServiceConfig config_from_record(std::string const& name, std::vector<registry::NamedValue> const& values,
    std::vector<registry::NamedValue> const& environment);

}
