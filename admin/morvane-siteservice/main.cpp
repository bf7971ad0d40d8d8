// morvane-siteservice: the kit's root service for pupils' sites.
#include "admin/morvane-siteservice/SiteService.h"

int main() { return siteservice::Run(); }
