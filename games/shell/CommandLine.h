#pragma once

// The launcher's command line: "/run <free text>|<window handle in decimal>".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The whole argument text of the program: its arguments joined by single blanks.
std::string argument_text(int argc, char** argv);

// parentHWND from the argument text; 0 for any other command line (no launcher).
int32_t parse_run_command_line(std::string_view arguments);

// The classic numeric test and conversion: blanks around, a sign, digits with
// an optional decimal point and exponent. Empty when the text is not a number.
std::optional<double> numeric_value(std::string_view text);
// Rounded to the nearest whole number (halves to even), empty outside the range.
std::optional<int32_t> to_int32(double);
std::optional<int16_t> to_int16(double);

}
