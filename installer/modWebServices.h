#pragma once

// modWebServices: installs, configures, starts and removes the local web
// stack (the web server, PHP and the database server), each unpacked from
// its archive in the installer's data/ folder into the install folder and
// run as a service of the kit; writes the school domain into the hosts file
// and the virtual hosts; installs the helper packages.
//
// Every message is a warning box with an OK button and an empty title,
// shown only when the caller's showErrors is true.

#include <string>

namespace modWebServices {

struct WebComponents {
    std::string ApachePath;
    bool InstallApache = false;
    bool StartApache = false;
    std::string ApacheService;
    std::string PhpPath;
    bool InstallPhp = false;
    std::string MySqlPath;
    bool InstallMySql = false;
    std::string MySqlService;
    bool StartMySql = false;
};

inline constexpr char ApacheServiceName[] = "jmorvaneapache";
inline constexpr char MySqlServiceName[] = "jmorvanemysql";
// The ports the two servers listen on (the firewall admits them).
inline constexpr int ApachePort = 80;
inline constexpr int MySqlPort = 7066;
// The system account the database runs as ("user" in the package's my.ini).
inline constexpr char MySqlAccount[] = "mysql";

// clear: every text empty and every flag false. Otherwise filled for the
// folder (ending in "/"); an empty folder means the installer's own.
void SetComponentPaths(WebComponents& components, bool clear, std::string const& folder);

bool fInstallWebStack(WebComponents& components, bool showErrors);
void UninstallWebStack(WebComponents& components, bool showStatus);
bool fInstallApache(WebComponents& components, bool showErrors);
bool fInstallPhp(WebComponents& components, bool showErrors);
bool fInstallMySql(WebComponents& components, bool showErrors);
// This machine's own IPv4 addresses, joined with blanks, for httpd.conf's
// "%OWNIP%" (the database tool's rule): loopback at least.
std::string fOwnAddresses();
enum ComponentKind { ApacheComponent = 1, PhpComponent = 2, MySqlComponent = 3 };
bool fExtractComponent(int kind, std::string const& folder, bool showErrors);
bool fConfigurePhp(WebComponents& components, bool showErrors);
bool fLinkPhpToApache(WebComponents& components, bool showErrors);
void SetPhpRc(std::string const& phpFolder);
void RestorePhpRc();
bool fInstallApacheService(std::string const& folder, std::string const& service, bool showErrors);
bool fInstallMySqlService(std::string const& folder, std::string const& service, bool showErrors);
bool fRemoveApacheService(std::string const& folder, std::string const& service, bool showErrors);
bool fRemoveMySqlService(std::string const& folder, std::string const& service, bool showErrors);
// 1 found (state "running" or "stopped"), 0 not found, -1 the query failed.
int fGetServiceState(std::string const& name, std::string& state);
bool fStartService(std::string const& name, bool showErrors);
bool fStopService(std::string const& name, bool showErrors);
void SwitchConflictingServices(bool start);
void RestoreAfterFailure(bool showStatus);
bool fWriteHostsEntries(std::string const& domain);
void AppendDomainVirtualHost(std::string const& domain, std::string const& apacheFolder);
void RunFrontEndPackage(std::string const& installFolder);
// The helper packages before the web stack (the database driver and the
// administration tools), and the game engine's libraries after it.
void InstallHelperPackages();
void InstallEngineLibraries();

// The services that commonly hold port 80, stopped (only) when the web
// server cannot start, and started again by RestoreAfterFailure.
inline constexpr char const* ConflictingServices[] = {
    "Apache2.5", "Apache2.2", "Apache2", "Apache", "morvaneapache", "ostrivalapache", "w3svc",
    "apache2", "nginx", "lighttpd",
};

}
