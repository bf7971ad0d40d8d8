#pragma once

// The privileged steps asked of the kit's site service (morvane-siteservice)
// over its local socket: one "create" request carries the user name, the
// administrator's password the pupil typed and, only after a "denied", the
// root password the pupil typed; the service's progress texts go to the
// callback as they come. CreateSiteHost sends the request and returns at the
// service's answer for the web server's side; InstallSite reads the rest of
// the same answer.

#include "site/CSiteInstaller.h"
#include "platform/ipc/LocalSocket.h"

class CServiceSiteInstaller : public CSiteInstaller {
public:
    SiteHostOutcome CreateSiteHost(SiteRequest const&, SiteProgress const&) override;
    SiteInstallResult InstallSite(SiteRequest const&, SiteProgress const&) override;

private:
    platform::ipc::Connection m_connection;
};
