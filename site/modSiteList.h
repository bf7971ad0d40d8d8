#pragma once

// The list of pupils' sites: every folder under <apache>/vhosts is one, and
// the school's pages read them from htdocs/domains.txt.

#include <string>
#include <vector>

namespace modSiteList {

// A 1-based list of texts: element 0 exists and stays empty.
using StringList = std::vector<std::string>;

// Empties `list` to the single empty element 0 and appends, for every entry
// of apacheFolder + "vhosts/" in listing order, its name in lower case + "." +
// schoolDomain. A missing folder leaves the list empty.
void ListSites(StringList& list, std::string const& apacheFolder, std::string const& schoolDomain);

// domains.txt: "OK", an empty line, then the sites one a line (CR LF between).
std::string fDomainsText(StringList const& siteList);

}
