#pragma once

// The list of pupils' sites: every finished site under <apache>/vhosts is
// one, and the school's pages read them from htdocs/domains.txt.

#include <string>
#include <vector>

namespace modSiteList {

// A 1-based list of texts: element 0 exists and stays empty.
using StringList = std::vector<std::string>;

// Empties `list` to the single empty element 0 and appends, for every
// finished site of apacheFolder + "vhosts/" in listing order, its name in
// lower case + "." + schoolDomain. A missing folder leaves the list empty.
void ListSites(StringList& list, std::string const& apacheFolder, std::string const& schoolDomain);

// domains.txt: "OK", an empty line, then the sites one a line (CR LF between).
std::string fDomainsText(StringList const& siteList);

// Writes htdocs/domains.txt anew from the sites there are now (for root's
// programs: the site service after a create, the IT person's tool after a
// removal). False when it could not be written.
bool WriteDomainsFile(std::string const& apacheFolder, std::string const& schoolDomain);

}
