#pragma once

// The commands of morvane-reg, apart from main so that they can be driven
// with their streams.

#include <iosfwd>
#include <string>
#include <vector>

namespace morvane_reg {

enum ExitCode { Ok = 0, Failed = 1, Usage = 2 };

// args without the program name. `in` answers the confirmation questions
// (asked when /f is missing); end of input counts as "no".
int run(std::vector<std::string> const& args, std::istream& in, std::ostream& out, std::ostream& err);

}
