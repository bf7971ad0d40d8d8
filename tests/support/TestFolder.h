#pragma once

#include <string>

namespace testsupport {

// Where a test may write: a fresh folder under the build tree's test output,
// ending in "/".
std::string make_test_folder(std::string const& name);

// The same, named after the running GoogleTest case ("Suite_Case", with the
// "/" of parameterised names turned into "_").
std::string make_current_test_folder();

}
