#include "admin/morvane-sites/SitesTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return morvane_sites::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
