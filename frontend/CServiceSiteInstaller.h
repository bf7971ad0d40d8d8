#pragma once

// The privileged steps asked of the kit's site service (morvane-siteservice)
// over its local socket, for a front end that runs as a pupil: one "create"
// request carries the user name and the root password that opened the
// database (modMain::RootPassword); the service's progress texts go to the
// callback as they come. CreateSiteHost sends the request and returns at the
// service's answer for the web server's side; InstallSite reads the rest of
// the same answer.

#include "site/CSiteInstaller.h"
#include "platform/ipc/LocalSocket.h"

class CServiceSiteInstaller : public CSiteInstaller {
public:
    SiteHostOutcome CreateSiteHost(std::string const& userName, SiteProgress const&) override;
    SiteInstallResult InstallSite(std::string const& userName, SiteProgress const&) override;

private:
    platform::ipc::Connection m_connection;
};
