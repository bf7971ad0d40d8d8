#include "RegTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return morvane_reg::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
