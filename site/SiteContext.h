#pragma once

// What the site-making steps work on, handed in by their caller (the front
// end as root, or the site service): the installation's folders and names,
// the open database connection and the password settings. Nothing of it is a
// module global, so a service serves each request from a context of its own.

#include "site/modWordPress.h"

#include <string>

namespace platform::db {
class Connection;
}

namespace site {

struct Context {
    std::string programFolder; // the folder with base.zip, ending in "/"
    std::string installFolder; // ending in "/"
    std::string apacheFolder;  // installFolder + "apache/"
    std::string schoolDomain;
    std::string hostsIp;
    platform::db::Connection* connection = nullptr; // MariaDB as root, open
    std::string rootPassword;                       // what opened it; the SQL client logs in with it
    std::string siteDbPassword;                     // every site's database account
    std::string siteAdminPassword;                  // each new site's "admin"
    modWordPress::UploadCaps uploadCaps;            // what each new site takes in
};

}
