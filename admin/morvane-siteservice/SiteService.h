#pragma once

// The site service: makes pupils' sites for the members of the kit's group.
// It runs as root, listens on the kit's local socket and takes one create at a
// time; the language is modSiteService's.
//
// Who may ask: the peer's credentials as the kernel gives them (never what the
// request says): root, or a member of the group "morvane" of the system root's
// group database (the primary group, or the user name of <root>/etc/passwd
// listed in the group). The group is read again for every connection, so a
// pupil the IT person adds may ask at once.
//
// What it trusts of a request: its fields only, each checked again (the
// user-name rule, the fields a request may have); every path comes from the
// installation key and the service's own folder. The database is the
// service's own: it opens it with the kit's root password from root's
// secrets file, or, after a "denied", with the one the pupil typed for that
// request; the password is kept in memory for the request and reaches the
// MariaDB client only through its private option file. Names the server
// answers itself are refused, each site's owner (the caller's uid) is
// recorded in the service's own records, and an account has at most
// SitesPerAccount sites. Every request is logged on standard error (the
// service's log): caller, request, user name, result; never a password.

namespace siteservice {

// Listens and serves until killed. The exit code when it cannot start.
int Run();

}
