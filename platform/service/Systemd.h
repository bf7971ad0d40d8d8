#pragma once

// On a machine whose system root is "/" and whose init is systemd, the
// services of the kit are units of systemd (/etc/systemd/system/NAME.service)
// so that they start at boot, and the layer drives them through systemctl:
// systemd then owns the processes (and kills the whole control group on a
// stop). Under any other root (tests, the demo) or init, the layer runs them
// itself.

#include "platform/core/Error.h"
#include "platform/service/Services.h"

#include <map>
#include <string>

namespace platform::service {

bool systemd_manages_services();

// The unit file of a service; the environment is the service's whole one.
std::string systemd_unit_text(ServiceConfig const&, std::map<std::string, std::string> const& environment);

ErrorOr<void> systemd_install(ServiceConfig const&, std::map<std::string, std::string> const& environment);
ErrorOr<void> systemd_remove(std::string const& name);
ErrorOr<void> systemd_start(std::string const& name);
ErrorOr<void> systemd_stop(std::string const& name);
bool systemd_active(std::string const& name);
// "systemctl reload" (the unit's ExecReload); false when it failed.
bool systemd_reload(std::string const& name);

}
