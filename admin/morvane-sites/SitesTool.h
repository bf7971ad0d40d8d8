#pragma once

// The commands of morvane-sites, apart from main so that they can be driven
// with their streams:
//   list             every site: name, owner, when it was made, its size
//                    (folder and database); a create cut short shows as such
//   remove NAME      the site whole: folder, virtual host, hosts line,
//                    database and account; all or nothing
//   password NAME    a new random password for the site's "admin", printed
// Root only: the sites' records, the database's root password and the web
// server's files are root's.

#include <iosfwd>
#include <string>
#include <vector>

namespace morvane_sites {

enum ExitCode { Ok = 0, Failed = 1, Usage = 2 };

int run(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);

}
